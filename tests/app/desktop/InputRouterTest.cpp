#include "app/desktop/InputRouter.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

namespace cellbreak::desktop {
namespace {

using engine::KeyCode;

class InputRouterTest : public ::testing::Test {
protected:
    engine::Input& In() { return *engine.Ctx().input; }
    void Frame() { engine.Tick(); }
    engine::Engine engine;
};

TEST(KeyFromWindowName, WindowKeyNamesMapToEngineKeys) {
    const struct {
        const char* name;
        std::optional<KeyCode> key;
    } cases[] = {
        {"W", KeyCode::W},           {"Left", KeyCode::LeftArrow}, {"Up", KeyCode::UpArrow},
        {"Escape", KeyCode::Escape}, {"Return", KeyCode::Return},  {"Space", KeyCode::Space},
        {"Left Shift", KeyCode::LeftShift}, {"C", KeyCode::C},     {"F5", KeyCode::F5},
        {"Keypad 4", std::nullopt},  {"Menu", std::nullopt},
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
    EXPECT_FALSE(In().GetKeyDown(KeyCode::Escape));
    router.KeyUp(In(), KeyCode::W);
    Frame();
    EXPECT_EQ(In().GetAxisRaw("Vertical"), 0);
}

TEST_F(InputRouterTest, DesktopPointerMovesTheLookAxesWithUpAsPositive) {
    InputRouter router(PointerMode::Desktop);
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
    router.PointerButton(In(), 0, true, 100, 620, 720);
    Frame();
    ASSERT_EQ(In().TouchCount(), 1);
    EXPECT_EQ(In().GetTouch(0).phase, engine::TouchPhase::Began);
    EXPECT_EQ(In().GetTouch(0).position, engine::Vec2(100, 100));
    EXPECT_FALSE(In().GetMouseButton(0));  // the finger is not also a mouse button
    router.PointerMoved(In(), 130, 600, 30, -20, 720);
    Frame();
    EXPECT_EQ(In().GetTouch(0).phase, engine::TouchPhase::Moved);
    EXPECT_EQ(In().GetTouch(0).deltaPosition, engine::Vec2(30, 20));
    EXPECT_EQ(In().MouseDelta(), engine::Vec2(0, 0));  // no mouse look in the mobile mode
    router.PointerButton(In(), 0, false, 130, 600, 720);
    Frame();
    EXPECT_EQ(In().GetTouch(0).phase, engine::TouchPhase::Ended);
    router.PointerMoved(In(), 200, 600, 70, 0, 720);  // hovering moves no finger
    Frame();
    EXPECT_EQ(In().TouchCount(), 0);
}

TEST_F(InputRouterTest, FocusLossLetsGoOfKeysAndTheFinger) {
    InputRouter router(PointerMode::Mobile);
    router.KeyDown(In(), KeyCode::D, false);
    router.PointerButton(In(), 0, true, 10, 10, 720);
    Frame();
    router.FocusLost(In());
    Frame();
    EXPECT_FALSE(In().GetKey(KeyCode::D));
    EXPECT_FALSE(router.FingerDown());
}

TEST_F(InputRouterTest, ActionKeysPressTheirButtonsInTheDesktopModeOnly) {
    engine::World& world = *engine.Ctx().world;
    int punches = 0, takeDowns = 0;
    world.CreateGameObject("PunchButton").AddComponent<engine::Button>().onClick.AddListener([&] { ++punches; });
    world.CreateGameObject("TakeDownButton").AddComponent<engine::Button>().onClick.AddListener([&] { ++takeDowns; });
    InputRouter desktop(PointerMode::Desktop);
    EXPECT_TRUE(desktop.KeyDown(In(), KeyCode::Space, false, &world));
    EXPECT_TRUE(desktop.KeyDown(In(), KeyCode::E, false, &world));
    EXPECT_FALSE(desktop.KeyDown(In(), KeyCode::E, true, &world));  // repeats press nothing
    InputRouter mobile(PointerMode::Mobile);
    EXPECT_FALSE(mobile.KeyDown(In(), KeyCode::Space, false, &world));
    EXPECT_EQ(punches, 1);
    EXPECT_EQ(takeDowns, 1);
}

TEST(PointerModeFromName, KnowsBothModesOnly) {
    EXPECT_EQ(PointerModeFromName("desktop"), PointerMode::Desktop);
    EXPECT_EQ(PointerModeFromName("mobile"), PointerMode::Mobile);
    EXPECT_EQ(PointerModeFromName("touch"), std::nullopt);
}

}  // namespace
}  // namespace cellbreak::desktop
