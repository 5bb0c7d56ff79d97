// The cursor components, self-destroying effects, mouse look and the stick driving the player.

#include "PlayerFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Ui.h"
#include "game/player/Camera_Follow.h"
#include "game/player/CursorLockHide.h"
#include "game/player/InputHandler.h"
#include "game/player/Joystick.h"
#include "game/player/MouseLock.h"
#include "game/player/SelfDestroy.h"
#include "game/player/StateManager.h"
#include "game/player/TouchField.h"

namespace playertest {
namespace {

// MouseLock alone hides the pointer and leaves the lock mode at None. CursorLockHide must do both,
// so the two halves differ only in the lock mode they expect.
TEST_F(PlayerFixture, MouseLockHidesThePointerAndCursorLockHideAlsoLocksIt) {
    engine::World& world = *ctx().world;
    world.CreateGameObject("Lock").AddComponent<MouseLock>();
    Frames(1);
    EXPECT_FALSE(input().CursorVisible());
    EXPECT_EQ(input().CursorLockState(), engine::CursorLockMode::None);
    // The pointer is shown again so that the second half cannot pass on the state the first half
    // left behind.
    input().SetCursorVisible(true);
    world.CreateGameObject("LockHide").AddComponent<CursorLockHide>();
    Frames(2);
    EXPECT_FALSE(input().CursorVisible());
    EXPECT_EQ(input().CursorLockState(), engine::CursorLockMode::Locked);
}

TEST_F(PlayerFixture, SelfDestroyRemovesItsObjectAfterItsTime) {
    engine::GameObject& effect = ctx().world->CreateGameObject("Effect");
    effect.AddComponent<SelfDestroy>().m_time = 0.5f;
    // The Ref turns false once its object is destroyed, so it can still be asked when the plain
    // reference may no longer be used. With a time of 0.5 s the object must exist at 0.4 s and be
    // gone at 0.6 s.
    engine::Ref<engine::GameObject> ref(&effect);
    Run(0.4);
    EXPECT_TRUE(ref);
    Run(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(PlayerFixture, OnTheDesktopTheMouseTurnsTheCamera) {
    BuildRig({0, 0, 0}, InputMode::Desktop);
    // Without smoothing, one frame is enough for the mouse movement to show in lookAngle.
    rig.follow->_turnSmoothing = 0;
    input().AddMouseDelta({40, 0});
    Frames(1);
    EXPECT_GT(rig.follow->lookAngle, 0);
}

TEST_F(PlayerFixture, TheStickDrivesThePlayerOnATouchScreen) {
    engine::World& world = *ctx().world;
    world.BeginBuild();
    engine::GameObject& area = world.CreateGameObject("Joystick");
    world.CreateGameObject("Knob", &area);
    auto& stick = area.AddComponent<Joystick>();
    stick._stickClampingPosition = 50;
    stick._senstivity = 1;
    world.EndBuild();
    BuildRig({0, 0, 0}, InputMode::Mobile);

    // The press point (100, 100) becomes the origin of the drag. The later point lies 300 units
    // above it, far outside the clamping circle of 50 * sqrt(2), about 70.7, so the output is a
    // full 1 along y.
    ctx().ui->FeedTouch(0, {100, 100}, true);
    stick.stickPressed();
    Frames(1);
    ctx().ui->FeedTouch(0, {100, 100}, true);
    Frames(1);
    ctx().ui->FeedTouch(0, {100, 400}, true);  // pushed fully forward
    Frames(1);
    for (int i = 0; i < 60; ++i) {
        // The touch is fed anew before each frame to keep the finger down while the player walks.
        ctx().ui->FeedTouch(0, {100, 400}, true);
        Frames(1);
    }
    EXPECT_FLOAT_EQ(rig.states->_vertical, 1);
    EXPECT_GT(rig.player->GetTransform().Position().z, 1.0f);
    stick.stickReleased();
    // The static output is zero as soon as stickReleased returns. The player's _vertical is
    // checked only after further frames, because it is copied from the stick during the update.
    EXPECT_FLOAT_EQ(Joystick::_joyStickOutput.y, 0);
    Run(0.1);
    EXPECT_FLOAT_EQ(rig.states->_vertical, 0);
}

TEST_F(PlayerFixture, EnemyTakenDownClearsTheChance) {
    BuildRig();
    rig.states->_canTakeDown = true;
    rig.input->enemyTakenDown();
    EXPECT_FALSE(rig.states->_canTakeDown);
    // The flag falls at once, while the enemy reference is reset later by a delayed call that must
    // still be pending here.
    EXPECT_TRUE(rig.input->IsInvoking("resetenemyReference"));
}

TEST_F(PlayerFixture, TheBuiltControlsAreReadyToUse) {
    engine::World& world = *ctx().world;
    world.BeginBuild();
    engine::GameObject& canvas = world.CreateGameObject("Canvas");
    Joystick& stick = BuildJoystick(ctx(), canvas);
    TouchField& field = BuildTouchField(ctx(), canvas);
    world.EndBuild();
    Frames(1);
    EXPECT_EQ(stick._stick, canvas.GetTransform().Find("Joystick/Knob"));
    // 113.137 is 80 * sqrt(2), so the built stick has a clamping position of 80.
    EXPECT_NEAR(stick._clampingDistance, 113.137f, 1e-3f);
    EXPECT_GT(field._touchSenstivity, 0);
}

}  // namespace
}  // namespace playertest
