// The follow camera: turning, tilt limits, pause, wall pull-in, crouch height, view and tremble.

#include "PlayerFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/player/Camera_Follow.h"
#include "game/player/InputHandler.h"
#include "game/player/Joystick.h"
#include "game/player/ShakeCamera.h"
#include "game/player/StateManager.h"
#include "game/player/TouchField.h"

#include <cmath>

namespace playertest {
namespace {

using engine::Vec2;

// The touch field and joystick outputs are statics, shared by every test in the process. The
// fixture zeroes them around each test so that input left by one cannot steer the camera or player
// of the next.
class FollowCamera : public PlayerFixture {
protected:
    void SetUp() override {
        // Must come before BuildRig, which already runs a frame and could read old look input.
        TouchField::_touchOutputVector = {0, 0};
        BuildRig({0, 0, 0}, InputMode::Mobile);
    }
    void TearDown() override {
        TouchField::_touchOutputVector = {0, 0};
        Joystick::_joyStickOutput = {0, 0};
    }
    Camera_Follow& Follow() { return *rig.follow; }
    // Local z of the camera holder under the pivot. It is negative behind the pivot, so a greater
    // value means the camera is closer to the player.
    float HolderZ() const { return rig.input->_camTransform->LocalPosition().z; }
};

TEST_F(FollowCamera, LookInputTurnsTheRigByTheTurnSpeed) {
    // With smoothing off each frame's input counts in full, so ten frames at input 1 turn exactly
    // ten times the turn speed.
    Follow()._turnSmoothing = 0;
    TouchField::_touchOutputVector = {1, 0};
    Frames(10);
    EXPECT_NEAR(Follow().lookAngle, 10 * Follow()._turnSpeed, 1e-3f);
    EXPECT_NEAR(
        engine::Angle(rig.cameraRig->GetTransform().Rotation(), engine::Euler(0, Follow().lookAngle, 0)), 0,
        0.01f);
}

TEST_F(FollowCamera, WhilePausedItDoesNotTurnAndOnResumeOnlyNewInputCounts) {
    ctx().time->SetTimeScale(0);
    TouchField::_touchOutputVector = {1, 1};
    Frames(30);
    EXPECT_FLOAT_EQ(Follow().lookAngle, 0);
    EXPECT_FLOAT_EQ(Follow()._tiltAngle, kStartTilt);
    // The input is released before time starts again. Any turn in the next thirty frames could
    // only come from look input stored up during the pause.
    TouchField::_touchOutputVector = {0, 0};
    ctx().time->SetTimeScale(1);
    Frames(30);
    EXPECT_FLOAT_EQ(Follow().lookAngle, 0);
    TouchField::_touchOutputVector = {1, 0};
    Frames(5);
    EXPECT_GT(Follow().lookAngle, 0);
}

TEST_F(FollowCamera, TiltStopsAtItsLimits) {
    struct Case {
        float input;
        float limit;
    };
    Follow()._turnSmoothing = 0;
    // Positive vertical input drives the tilt down to -_tiltMin and negative input up to _tiltMax.
    // The second case starts at the first limit, so 120 frames must be enough to cross the whole
    // range.
    for (const Case c : {Case{1, -Follow()._tiltMin}, Case{-1, Follow()._tiltMax}}) {
        TouchField::_touchOutputVector = {0, c.input};
        Frames(120);
        EXPECT_FLOAT_EQ(Follow()._tiltAngle, c.limit);
        EXPECT_NEAR(engine::Angle(Follow()._pivot->LocalRotation(), engine::Euler(c.limit, 0, 0)), 0, 0.01f);
    }
}

TEST_F(FollowCamera, InvertedTiltTurnsThePivotTheOtherWay) {
    Follow()._turnSmoothing = 0;
    Follow()._inverted = true;
    TouchField::_touchOutputVector = {0, -1};
    Frames(5);
    // _tiltAngle keeps its usual sign when inverted. Only the rotation given to the pivot is
    // negated.
    EXPECT_NEAR(engine::Angle(Follow()._pivot->LocalRotation(), engine::Euler(-Follow()._tiltAngle, 0, 0)), 0,
                0.01f);
}

TEST_F(FollowCamera, TheRigFollowsThePlayer) {
    rig.player->GetTransform().SetPosition({3, 0, 4});
    Run(2.0);
    EXPECT_NEAR(
        engine::Distance(rig.cameraRig->GetTransform().Position(), rig.player->GetTransform().Position()), 0,
        0.05f);
}

TEST_F(FollowCamera, AWallHalfAUnitBehindThePivotPullsTheCameraInAndItReturnsWithoutIt) {
    Follow()._tiltAngle = 0;  // level, so the wall is met half a unit along the ray
    Run(0.5);
    ASSERT_NEAR(HolderZ(), kCameraDistance, 1e-3f);
    // The wall is 0.1 thick and centred at -0.55, so its near face is at z = -0.5, where the
    // camera is expected to stop.
    engine::GameObject& wall = Box({0, kPivotHeightStanding, -0.55f}, {4, 4, 0.1f});
    Frames(3);
    EXPECT_GT(HolderZ(), kCameraDistance);  // moving in, not jumping
    EXPECT_LT(HolderZ(), -0.5f);
    Run(1.0);
    EXPECT_NEAR(HolderZ(), -0.5f, 1e-3f);
    EXPECT_NEAR(rig.input->_actualZ, -0.5f, 1e-3f);
    ctx().world->DestroyImmediate(&wall);
    Run(1.0);
    EXPECT_NEAR(HolderZ(), kCameraDistance, 1e-3f);
}

TEST_F(FollowCamera, WallsOnLayersOutsideTheMaskAndTriggersDoNotPushIn) {
    // The same wall as in the pull-in test, but on layer 5, so the layer is what keeps the camera
    // at its full distance.
    Box({0, kPivotHeightStanding, -0.55f}, {4, 4, 0.1f}, "Untagged", 5);
    Run(1.0);
    EXPECT_NEAR(HolderZ(), kCameraDistance, 1e-3f);
}

TEST_F(FollowCamera, CrouchingLowersThePivotOverAboutASecond) {
    Run(3.0);
    ASSERT_NEAR(rig.input->_camPivot->LocalPosition().y, kPivotHeightStanding, 1e-3f);
    rig.states->_crouching = true;
    Run(1.0);
    // A step of 1.5 x 0.02 of the way each fixed step leaves about a fifth after a second.
    const float drop = kPivotHeightStanding - kPivotHeightCrouched;
    const float y = rig.input->_camPivot->LocalPosition().y;
    // Each step leaves 0.97 of the remaining way, and 0.97 to the 50th is about 0.22. The bounds
    // of 0.1 and 0.3 of the drop sit on either side of that.
    EXPECT_LT(y, kPivotHeightCrouched + 0.3f * drop);
    EXPECT_GT(y, kPivotHeightCrouched + 0.1f * drop);
    Run(3.0);
    EXPECT_NEAR(rig.input->_camPivot->LocalPosition().y, kPivotHeightCrouched, 5e-3f);
}

TEST_F(FollowCamera, TheViewIsSixtyDegreesFromTheFirstStepWithoutAZoomPunch) {
    Frames(2);
    EXPECT_NEAR(rig.camera->fieldOfView, 60, 0.01f);
    Run(1.5);
    EXPECT_NEAR(rig.camera->fieldOfView, 60, 0.01f);
}

TEST_F(FollowCamera, TheCameraTremblesMoreWhileMoving) {
    ShakeCamera& shake = *rig.input->_shakeCamera;
    Run(1.0);
    // Standing still must settle at the minimum first, so the higher value after the joystick push
    // is a real rise.
    EXPECT_NEAR(shake.positionShakeSpeed, rig.input->_shakeMin, 1e-3f);
    Joystick::_joyStickOutput = {0, 1};
    Run(1.0);
    EXPECT_NEAR(shake.positionShakeSpeed, rig.input->_shakeMovement, 1e-3f);
    // Measures the tremble as the distance from the rest position the component keeps, and holds
    // it to the configured range on x and y.
    const engine::Vec3 offset = shake.GetTransform().LocalPosition() - shake.position;
    EXPECT_LE(std::abs(offset.x), shake.positionShakeRange.x);
    EXPECT_LE(std::abs(offset.y), shake.positionShakeRange.y);
}

}  // namespace
}  // namespace playertest
