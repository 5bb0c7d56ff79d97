// A level built for touch and played with fingers: a finger on the stick walks the player, one
// on the right half of the screen turns the view, lifting them stops both, and a thumb held on
// the stick while the controls hide does not keep the player walking.

#include "tests/content/playtest/Playthrough.h"

#include "app/desktop/UiScene.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "game/player/Camera_Follow.h"
#include "game/player/InputHandler.h"
#include "game/player/Joystick.h"
#include "game/player/TouchField.h"

#include <gtest/gtest.h>

#include <cmath>

namespace playtest {
namespace {

// Headless, screen pixels are canvas units: the stick's centre and a point of the look area.
const engine::Vec2 kStick{260, 260};
const engine::Vec2 kLook{1500, 540};

float Flat(const engine::Vec3& a, const engine::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST(Touch, ALevelIsPlayedWithTheStickAndTheLookArea) {
    Playthrough play(0, nlohmann::json::object(), {.touch = true});
    ASSERT_EQ(play.Input()._currentInputMode, InputMode::Mobile);
    engine::Input& fingers = *play.Ctx().input;
    const engine::Transform& player = play.Player().GetTransform();
    const engine::Vec3 start = player.Position();

    // Finger 0 on the stick, pushed up: the player walks forward.
    fingers.AddTouch(0, kStick);
    play.Wait(0.1);
    fingers.MoveTouch(0, kStick + engine::Vec2{0, 160});
    play.Wait(1.5);
    EXPECT_NEAR(Joystick::_joyStickOutput.y, 1, 1e-3f);
    EXPECT_GT(player.Position().z - start.z, 1.0f) << "the stick walks the player";

    // A second finger dragged across the look area turns the view.
    Camera_Follow& rig = *Camera_Follow::getInstance();
    const float heading = rig.lookAngle;
    fingers.AddTouch(1, kLook);
    play.Wait(0.05);
    for (int i = 1; i <= 20; ++i) {
        fingers.MoveTouch(1, kLook + engine::Vec2{12.0f * static_cast<float>(i), 0});
        play.Wait(1.0 / 60);
    }
    EXPECT_GT(rig.lookAngle - heading, 5.0f) << "the look area turns the view";
    EXPECT_NEAR(Joystick::_joyStickOutput.y, 1, 1e-3f) << "the stick's finger is unaffected";

    // Both fingers up: the stick lets go and the player comes to rest.
    fingers.EndTouch(1);
    fingers.EndTouch(0);
    play.Wait(0.1);
    EXPECT_EQ(Joystick::_joyStickOutput, (engine::Vec2{0, 0}));
    EXPECT_EQ(TouchField::_touchOutputVector, (engine::Vec2{0, 0}));
    play.Wait(0.5);
    const engine::Vec3 rest = player.Position();
    play.Wait(1.0);
    EXPECT_LT(Flat(player.Position(), rest), 0.05f);
}

TEST(Touch, AThumbHeldOnTheStickWhileTheControlsHideStopsThePlayer) {
    Playthrough play(0, nlohmann::json::object(), {.touch = true});
    engine::Input& fingers = *play.Ctx().input;
    fingers.AddTouch(0, kStick);
    play.Wait(0.1);
    fingers.MoveTouch(0, kStick + engine::Vec2{0, 160});
    play.Wait(0.5);
    ASSERT_GT(Joystick::_joyStickOutput.y, 0.9f);
    // The pause dialog hides the controls under the thumb; the thumb stays down.
    play.Click("Canvas/GameplayButtons/PauseButton");
    play.Wait(1.5);  // the pause interstitial closes on its own
    EXPECT_EQ(Joystick::_joyStickOutput, (engine::Vec2{0, 0}));
    play.Click("Canvas/PauseDialog/ResumeButton");
    play.Wait(0.5);
    const engine::Vec3 rest = play.Player().GetTransform().Position();
    play.Wait(1.0);
    EXPECT_LT(Flat(play.Player().GetTransform().Position(), rest), 0.05f) << "the held thumb walks nobody";
    EXPECT_EQ(Joystick::_joyStickOutput, (engine::Vec2{0, 0}));
}

// On a window a third the canvas's size, a finger's move in pixels is three times as far on
// the canvas: the knob keeps under the finger, and the stick reads the same push as on a full
// size screen.
TEST(Touch, OnASmallWindowTheKnobStaysUnderTheFingerAndReadsTheSamePush) {
    Playthrough play(0, nlohmann::json::object(), {.touch = true});
    engine::Context& ctx = play.Ctx();
    ctx.ui->SetScreenSize({640, 360});
    engine::Input& fingers = *ctx.input;
    const engine::Vec2 stick = kStick / 3.0f;  // the stick's centre in window pixels (lower left)
    fingers.AddTouch(0, stick);
    play.Wait(0.1);
    // 20 pixels up is 60 canvas units: past half of the knob's 113-unit circle.
    fingers.MoveTouch(0, stick + engine::Vec2{0, 20});
    play.Wait(0.2);
    EXPECT_NEAR(Joystick::_joyStickOutput.y, 60 / std::sqrt(2.0f * 80 * 80), 1e-3f);
    EXPECT_NEAR(Joystick::_joyStickOutput.x, 0, 1e-4f);

    // Drawn in that window, the knob's centre is where the finger is.
    cellbreak::desktop::UiScene ui;
    ui.Collect(*ctx.world, 640, 360);
    const cellbreak::desktop::UiItem* knob = nullptr;
    for (const auto& item : ui.Items())
        if (item.sprite == cellbreak::desktop::UiItem::Sprite::Knob) knob = &item;
    ASSERT_NE(knob, nullptr);
    EXPECT_NEAR(knob->rect.x + knob->rect.w / 2, stick.x, 1e-2f);
    EXPECT_NEAR(knob->rect.y + knob->rect.h / 2, 360 - (stick.y + 20), 1e-2f);

    // Let go, it is back at the stick's centre.
    fingers.EndTouch(0);
    play.Wait(0.1);
    ui.Collect(*ctx.world, 640, 360);
    for (const auto& item : ui.Items())
        if (item.sprite == cellbreak::desktop::UiItem::Sprite::Knob) knob = &item;
    EXPECT_NEAR(knob->rect.y + knob->rect.h / 2, 360 - stick.y, 1e-2f);
}

}  // namespace
}  // namespace playtest
