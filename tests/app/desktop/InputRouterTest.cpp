/*
 * Checks how the router turns window keys and pointer events into engine input, and how it passes
 * clicks to the user interface. In the desktop mode the pointer acts as a mouse; in the mobile
 * mode it becomes a single touch. The input tests hand events to the router, step a frame, and
 * read the result back from engine::Input. The menu tests run the real main menu and also pass a
 * UiScene, which must have been collected from the world before a press can find its control.
 */
#include "app/desktop/InputRouter.h"

#include "app/desktop/UiScene.h"
#include "content/GameSession.h"
#include "engine/core/App.h"
#include "engine/core/Context.h"
#include "engine/ui/RectTransform.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

namespace cellbreak::desktop {
namespace {

using engine::KeyCode;

// A bare engine without game content is enough here, as these tests use only its input and world.
class InputRouterTest : public ::testing::Test {
protected:
    engine::Input& In() { return *engine.Ctx().input; }
    void Frame() { engine.Tick(); }
    engine::Engine engine;
};

// Names without a counterpart, such as the keypad's, must give nullopt and not some nearby key.
TEST(KeyFromWindowName, WindowKeyNamesMapToEngineKeys) {
    const struct {
        const char* name;
        std::optional<KeyCode> key;
    } cases[] = {
        {"W", KeyCode::W},
        {"Left", KeyCode::LeftArrow},
        {"Up", KeyCode::UpArrow},
        {"Escape", KeyCode::Escape},
        {"Return", KeyCode::Return},
        {"Space", KeyCode::Space},
        {"Left Shift", KeyCode::LeftShift},
        {"C", KeyCode::C},
        {"F5", KeyCode::F5},
        {"Keypad 4", std::nullopt},
        {"Menu", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(KeyFromWindowName(c.name), c.key) << c.name;
}

TEST_F(InputRouterTest, DesktopKeysDriveTheMovementAxesAndEscapeIsTheBackKey) {
    InputRouter router(PointerMode::Desktop);
    router.KeyDown(In(), KeyCode::W, false);
    router.KeyDown(In(), KeyCode::LeftArrow, false);
    router.KeyDown(In(), KeyCode::Escape, false);
    Frame();
    EXPECT_EQ(In().GetAxisRaw("Vertical"), 1);
    EXPECT_EQ(In().GetAxisRaw("Horizontal"), -1);
    EXPECT_TRUE(In().GetKeyDown(KeyCode::Escape));
    router.KeyDown(In(), KeyCode::Escape, true);  // a held key's repeat is not a new press
    Frame();
    // GetKeyDown holds only for the frame of the press. Escape is still held here, so a repeat
    // taken for a press would make this true again.
    EXPECT_FALSE(In().GetKeyDown(KeyCode::Escape));
    router.KeyUp(In(), KeyCode::W);
    Frame();
    EXPECT_EQ(In().GetAxisRaw("Vertical"), 0);
}

TEST_F(InputRouterTest, DesktopPointerMovesTheLookAxesWithUpAsPositive) {
    InputRouter router(PointerMode::Desktop);
    // The arguments are the position, the movement and the window's height. Window y runs down and
    // engine y runs up, so 300 becomes 720 - 300 = 420 and a movement of -4 becomes 4.
    router.PointerMoved(In(), 700, 300, 10, -4, 720);
    Frame();
    EXPECT_EQ(In().MouseDelta(), engine::Vec2(10, 4));
    EXPECT_EQ(In().MousePosition(), engine::Vec2(700, 420));
    EXPECT_GT(In().GetAxis("Mouse X"), 0);
    EXPECT_GT(In().GetAxis("Mouse Y"), 0);
    router.PointerButton(In(), 0, true, 700, 300, 720);
    Frame();
    EXPECT_TRUE(In().GetMouseButtonDown(0));
    EXPECT_EQ(In().TouchCount(), 0);
}

TEST_F(InputRouterTest, MobilePointerIsOneFingerThatBeginsMovesAndEnds) {
    InputRouter router(PointerMode::Mobile);
    // The y of 620 in the window is 720 - 620 = 100 for the engine.
    router.PointerButton(In(), 0, true, 100, 620, 720);
    Frame();
    ASSERT_EQ(In().TouchCount(), 1);
    EXPECT_EQ(In().GetTouch(0).phase, engine::TouchPhase::Began);
    EXPECT_EQ(In().GetTouch(0).position, engine::Vec2(100, 100));
    EXPECT_FALSE(In().GetMouseButton(0));  // the finger is not also a mouse button
    router.PointerMoved(In(), 130, 600, 30, -20, 720);
    Frame();
    EXPECT_EQ(In().GetTouch(0).phase, engine::TouchPhase::Moved);
    // The movement's y is flipped like the position's: -20 in the window is 20 up.
    EXPECT_EQ(In().GetTouch(0).deltaPosition, engine::Vec2(30, 20));
    EXPECT_EQ(In().MouseDelta(), engine::Vec2(0, 0));  // no mouse look in the mobile mode
    router.PointerButton(In(), 0, false, 130, 600, 720);
    Frame();
    // The lifted finger is still listed in the frame that reports Ended and is gone in the next
    // one.
    EXPECT_EQ(In().GetTouch(0).phase, engine::TouchPhase::Ended);
    router.PointerMoved(In(), 200, 600, 70, 0, 720);  // hovering moves no finger
    Frame();
    EXPECT_EQ(In().TouchCount(), 0);
}

TEST_F(InputRouterTest, FocusLossLetsGoOfKeysAndTheFinger) {
    InputRouter router(PointerMode::Mobile);
    // Keys reach the engine in the mobile mode as well; only the pointer is treated differently.
    router.KeyDown(In(), KeyCode::D, false);
    router.PointerButton(In(), 0, true, 10, 10, 720);
    Frame();
    // A window without focus is not told about releases, so without this the key and the finger
    // would stay down.
    router.FocusLost(In());
    Frame();
    EXPECT_FALSE(In().GetKey(KeyCode::D));
    EXPECT_FALSE(router.FingerDown());
}

TEST_F(InputRouterTest, ActionKeysPressTheirButtonsInTheDesktopModeOnly) {
    engine::World& world = *engine.Ctx().world;
    int punches = 0, takeDowns = 0;
    // The router gets only the world, so it finds the buttons by their objects' names: Space goes
    // to PunchButton and E to TakeDownButton.
    world.CreateGameObject("PunchButton").AddComponent<engine::Button>().onClick.AddListener([&] {
        ++punches;
    });
    world.CreateGameObject("TakeDownButton").AddComponent<engine::Button>().onClick.AddListener([&] {
        ++takeDowns;
    });
    InputRouter desktop(PointerMode::Desktop);
    // The return value tells whether the key pressed a button.
    EXPECT_TRUE(desktop.KeyDown(In(), KeyCode::Space, false, &world));
    EXPECT_TRUE(desktop.KeyDown(In(), KeyCode::E, false, &world));
    EXPECT_FALSE(desktop.KeyDown(In(), KeyCode::E, true, &world));  // repeats press nothing
    InputRouter mobile(PointerMode::Mobile);
    EXPECT_FALSE(mobile.KeyDown(In(), KeyCode::Space, false, &world));
    // One press each: neither the repeated E nor the mobile router's Space has added to the
    // counts.
    EXPECT_EQ(punches, 1);
    EXPECT_EQ(takeDowns, 1);
}

// Clicks on the shipped main menu in a 1280 x 720 window: a panel takes every press on it, so
// nothing beneath is pressed through it.
class MenuClicksTest : public ::testing::Test {
protected:
    // Runs the menu for a second so that what opens at the start, such as the daily rewards
    // canvas, is up before the first click.
    MenuClicksTest() : session(nlohmann::json::object()) {
        session.Start("MainMenu");
        session.Engine().RunFor(1.0);
    }
    engine::Context& Ctx() { return session.Ctx(); }
    // False for an object that is missing as well as for one that is inactive itself or through a
    // parent.
    bool Shown(const char* path) {
        const engine::GameObject* g = Ctx().world->Find(path);
        return g && g->ActiveInHierarchy();
    }
    // The window pixel at the centre of an object drawn on the menu's root canvas.
    std::pair<float, float> PixelOf(const char* path) {
        // Collecting also sets up the canvas layouts for this window size, which are used below to
        // convert to pixels.
        ui.Collect(*Ctx().world, 1280, 720);
        const engine::GameObject* g = Ctx().world->Find(path);
        EXPECT_NE(g, nullptr) << path;
        if (!g) return {0, 0};
        // The rectangle is worked out on the 1920 x 1080 reference canvas and then scaled to the
        // window by 2/3, so a centre at x = 960 lands on pixel 640.
        const engine::Vec4 r = g->GetComponent<engine::RectTransform>()->CanvasRect({1920, 1080});
        const PixelRect p = ui.Canvases().front().layout.ToWindow(r);
        return {p.x + p.w / 2, p.y + p.h / 2};
    }
    // A left click (press and release) at a window pixel; whether a control ran.
    bool ClickAt(std::pair<float, float> at) {
        // Collects afresh for each click, since the one before may have opened or closed a panel.
        ui.Collect(*Ctx().world, 1280, 720);
        router.PointerButton(*Ctx().input, 0, true, at.first, at.second, 720, &ui);
        // The release decides whether a control is clicked, so the result of the press is not
        // looked at. The two frames after it let the click's effects settle before a test asks
        // what is shown.
        const bool clicked = router.PointerButton(*Ctx().input, 0, false, at.first, at.second, 720, &ui);
        session.Engine().RunFrames(2);
        return clicked;
    }

    cellbreak::GameSession session;
    UiScene ui;
    InputRouter router{PointerMode::Desktop};
};

TEST_F(MenuClicksTest, AClickOnAPanelNeverPressesWhatLiesBeneath) {
    // These two pixels are reused throughout with different panels on top; PixelOf gives an
    // object's place whether or not something covers it.
    const auto play = PixelOf("MainMenu/MainPanel/PlayButton");
    const auto wheel = PixelOf("MainMenu/MainPanel/FreeWheelButton");
    // The daily canvas is up at the start, over PLAY: the click meets its shade.
    ASSERT_TRUE(Shown("DailyRewards/DailyRewardsCanvas"));
    EXPECT_FALSE(ClickAt(play));
    EXPECT_FALSE(Shown("MainMenu/TimeSelection"));
    // Closed, the same click plays.
    ASSERT_TRUE(ClickAt(PixelOf("DailyRewards/DailyRewardsCanvas/CloseButton")));
    // The counterpart to the refused click: the same pixel works once nothing lies over it, so the
    // panel was what stopped it.
    EXPECT_TRUE(ClickAt(play));
    EXPECT_TRUE(Shown("MainMenu/TimeSelection"));
    ASSERT_TRUE(ClickAt(PixelOf("MainMenu/TimeSelection/BackButton")));

    // The free wheel, then a click where the menu's buttons are beneath it.
    ASSERT_TRUE(ClickAt(wheel));
    ASSERT_TRUE(Shown("FreeWheel"));
    // PLAY is still at this pixel underneath, but the free wheel's panel takes the press.
    EXPECT_FALSE(ClickAt(play));
    EXPECT_FALSE(Shown("MainMenu/TimeSelection"));
    // The quit dialog from the bare menu, and a click on its backing beside its buttons.
    ASSERT_TRUE(ClickAt(PixelOf("FreeWheel/CrossButton")));
    ASSERT_TRUE(ClickAt(PixelOf("MainMenu/MainPanel/BackButton")));
    ASSERT_TRUE(Shown("QuitDialog/QuitWindow"));
    // This pixel lies on the dialog's backing, so the click must neither reach the wheel button
    // below nor count as an answer to the dialog.
    EXPECT_FALSE(ClickAt(wheel));
    EXPECT_FALSE(Shown("FreeWheel"));
    EXPECT_FALSE(Ctx().app->QuitRequested());
    EXPECT_TRUE(ClickAt(PixelOf("QuitDialog/QuitWindow/NoButton")));
    EXPECT_FALSE(Shown("QuitDialog/QuitWindow"));
}

TEST_F(MenuClicksTest, APressThatMovesOffItsButtonBeforeTheReleaseClicksNothing) {
    // The daily canvas has to go first. Otherwise it would catch the press and the test would pass
    // without PLAY being pressed at all.
    ASSERT_TRUE(ClickAt(PixelOf("DailyRewards/DailyRewardsCanvas/CloseButton")));
    const auto play = PixelOf("MainMenu/MainPanel/PlayButton");
    // ClickAt presses and releases at one place, so this test collects and sends the two halves
    // itself, with the release at the window's corner.
    ui.Collect(*Ctx().world, 1280, 720);
    router.PointerButton(*Ctx().input, 0, true, play.first, play.second, 720, &ui);
    EXPECT_FALSE(router.PointerButton(*Ctx().input, 0, false, 5, 5, 720, &ui));
    EXPECT_FALSE(Shown("MainMenu/TimeSelection"));
}

// An unknown name gives nullopt, not a default mode, so the caller can tell it was wrong.
TEST(PointerModeFromName, KnowsBothModesOnly) {
    EXPECT_EQ(PointerModeFromName("desktop"), PointerMode::Desktop);
    EXPECT_EQ(PointerModeFromName("mobile"), PointerMode::Mobile);
    EXPECT_EQ(PointerModeFromName("touch"), std::nullopt);
}

}  // namespace
}  // namespace cellbreak::desktop
