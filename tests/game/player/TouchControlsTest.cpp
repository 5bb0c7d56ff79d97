// The on-screen stick and look area.

#include "PlayerFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "game/player/Joystick.h"
#include "game/player/TouchField.h"

#include <cmath>

namespace playertest {
namespace {

using engine::Vec2;

// A stick with one knob, pressed and dragged by finger 0. The output it is judged by is a static
// member of Joystick, so it belongs to no single stick and outlives the test's world unless it is
// cleared.
class Stick : public PlayerFixture {
protected:
    void SetUp() override {
        engine::World& world = *ctx().world;
        // The fields are set before EndBuild because the clamping distance is worked out from them
        // when the component starts.
        world.BeginBuild();
        engine::GameObject& area = world.CreateGameObject("Joystick");
        knob = &world.CreateGameObject("Knob", &area).GetTransform();
        stick = &area.AddComponent<Joystick>();
        stick->_stickClampingPosition = 50;
        stick->_senstivity = 1;
        world.EndBuild();
        Frames(1);
    }
    // The finger at `position` this frame, then one frame.
    void Finger(const Vec2& position) {
        ctx().ui->FeedTouch(0, position, true);
        Frames(1);
    }
    void Press(const Vec2& position) {
        // The touch has to be known to the UI before stickPressed is called, since the press takes
        // the finger's position as the origin of the drag.
        ctx().ui->FeedTouch(0, position, true);
        stick->stickPressed();
        Frames(1);
    }
    float Length() const { return std::hypot(Joystick::_joyStickOutput.x, Joystick::_joyStickOutput.y); }

    Joystick* stick = nullptr;
    engine::Transform* knob = nullptr;
};

TEST_F(Stick, TheClampingCircleHasRadiusRootTwoTimesTheClampingPosition) {
    EXPECT_NEAR(stick->_clampingDistance, 50 * std::sqrt(2.0f), 1e-4f);
    // The output is the offset divided by the clamping distance, so an offset of exactly one
    // radius, about 70.71, gives 1.
    EXPECT_EQ(stick->normalizeOutPut(stick->_clampingDistance, 0), (Vec2{1, 0}));
}

TEST_F(Stick, TheKnobFollowsTheFingerFromTheFrameAfterThePress) {
    Press({100, 100});
    Finger({110, 100});  // the press frame itself moves nothing
    EXPECT_FLOAT_EQ(knob->LocalPosition().x, 10);
    // An offset of 10 over a radius of 70.71 gives about 0.141.
    EXPECT_NEAR(Joystick::_joyStickOutput.x, 10 / stick->_clampingDistance, 1e-5f);
    Finger({110, 120});
    // The offset is measured from the press point and not from the last frame, so y is 120 - 100.
    EXPECT_FLOAT_EQ(knob->LocalPosition().y, 20);
}

TEST_F(Stick, AFarDragGivesLengthOne) {
    Press({100, 100});
    Finger({100, 100});
    // The drag of (500, 350) is about 610 long. Knob and output keep its direction, but the knob
    // stops at 70.71 and the output at 1.
    Finger({600, 450});
    EXPECT_NEAR(Length(), 1.0f, 1e-5f);
    EXPECT_NEAR(engine::Magnitude(knob->LocalPosition()), stick->_clampingDistance, 1e-3f);
}

TEST_F(Stick, ReleasingZeroesTheOutputInTheSameFrame) {
    Press({100, 100});
    Finger({100, 100});
    Finger({130, 100});
    ASSERT_GT(Length(), 0.0f);
    stick->stickReleased();
    // No frame runs between the release and this check, so stickReleased itself must clear the
    // output.
    EXPECT_EQ(Joystick::_joyStickOutput, (Vec2{0, 0}));
    EXPECT_EQ(knob->LocalPosition(), (engine::Vec3{0, 0, 0}));
    // A finger still moving after the release does not move the knob.
    Finger({160, 100});
    EXPECT_EQ(Joystick::_joyStickOutput, (Vec2{0, 0}));
}

// A look area held by finger 1. SetUp ends with the press at (300, 300) and runs no frame after
// it, so each test starts with the finger just down.
class LookArea : public PlayerFixture {
protected:
    void SetUp() override {
        engine::World& world = *ctx().world;
        world.BeginBuild();
        field = &world.CreateGameObject("TouchField").AddComponent<TouchField>();
        field->_touchSenstivity = 2;
        world.EndBuild();
        Frames(1);
        ctx().ui->FeedTouch(1, {300, 300}, true);
        field->OnPressField();
    }
    void Finger(const Vec2& position) {
        ctx().ui->FeedTouch(1, position, true);
        Frames(1);
    }
    TouchField* field = nullptr;
};

TEST_F(LookArea, AMovingFingerGivesItsDirectionTimesTheSensitivity) {
    Finger({300, 300});
    Finger({340, 300});
    // The movement is normalized before it is scaled: 40 units to the right give (1, 0) * 2, not
    // 80.
    EXPECT_NEAR(TouchField::_touchOutputVector.x, 2, 1e-5f);
    EXPECT_NEAR(TouchField::_touchOutputVector.y, 0, 1e-5f);
}

TEST_F(LookArea, AFingerAtRestGivesZeroAndReleaseClearsIt) {
    Finger({300, 300});
    Finger({300, 330});
    ASSERT_GT(TouchField::_touchOutputVector.y, 0);
    Finger({300, 330});
    // A finger that has not moved has no direction, and the result must be a plain zero and not
    // the last value.
    EXPECT_EQ(TouchField::_touchOutputVector, (Vec2{0, 0}));
    Finger({300, 360});
    field->OnTouchRelease();
    EXPECT_EQ(TouchField::_touchOutputVector, (Vec2{0, 0}));
    // The flag is true after the release, so it must not be read as a finger being down.
    EXPECT_TRUE(field->_touchStatus);
}

}  // namespace
}  // namespace playertest
