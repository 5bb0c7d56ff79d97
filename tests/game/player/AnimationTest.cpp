// Animation driving, attack and reload states, IK during a take-down, and the character's sounds.

#include "PlayerFixture.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/CharacterAudioManager.h"
#include "game/player/DummyIKHandler.h"
#include "game/player/HandleAnimations.h"
#include "game/player/InputHandler.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerWeaponManager.h"
#include "game/player/StateManager.h"
#include "game/security/Enemy.h"

#include <string>
#include <vector>

namespace playertest {
namespace {

using engine::AvatarIKGoal;

class Animation : public PlayerFixture {
protected:
    // Each test starts from a started rig in the default desktop mode. Tests that clear the world
    // must call BuildRig again before touching `rig`, because its pointers belong to the scene
    // that went away.
    void SetUp() override { BuildRig(); }
    // Clips heard on the player's source `source` ("General", "FootSteps", ...), in order.
    std::vector<std::string> Heard(const std::string& source) {
        // Filters the engine-wide playback log by source name and keeps its order. The log keeps
        // growing until ClearRecords, so tests that compare whole lists clear it just before the
        // part they measure.
        std::vector<std::string> out;
        for (const auto& r : engine_.Ctx().audio->Records())
            if (r.source == source) out.push_back(r.clip);
        return out;
    }
    // Asks the animator about a fixed list of names and returns the one the layer is in. A state
    // missing from the list comes back as "?", so a state added to the controller must be added
    // here before a test can expect it.
    std::string State(int layer) const {
        for (const char* name : {"Idle", "1", "2", "3", "Punch 1", "Punch 2", "Reload", "Aim", "Locomotion",
                                 "Crouch Locomotion", "Break Neck"})
            if (rig.animator->GetCurrentAnimatorStateInfo(layer).IsName(name)) return name;
        return "?";
    }
};

TEST_F(Animation, AThreeClipFootStepListPlaysInTurn) {
    engine::AudioClipLibrary& clips = ctx().audio->Clips();
    rig.audio->_playerFootStepClips = {clips.Register("a"), clips.Register("b"), clips.Register("c")};
    rig.audio->_runningThreshold = 0.05f;
    ctx().audio->ClearRecords();
    // 0.01 a call does not sum to exactly 0.05 in five: a step every sixth call.
    for (int i = 0; i < 5 * 6; ++i) {
        rig.audio->footStepsSoundManager();
        Frames(1);  // sources record what they play in their update
    }
    // Thirty calls at one step every six give five steps: a, b, c, then the list wraps round to a
    // and b.
    EXPECT_EQ(Heard("FootSteps"), (std::vector<std::string>{"a", "b", "c", "a", "b"}));
}

TEST_F(Animation, FootStepsAreSpacedByGait) {
    // Puts the player in one gait, lets it move for 0.2 seconds so the change of gait is over, and
    // only then clears the log. The count covers steady movement alone.
    auto stepsIn = [&](bool crouch, double seconds) {
        rig.states->_crouching = crouch;
        input().SetAxis("Vertical", 1);
        Run(0.2);
        ctx().audio->ClearRecords();
        Run(seconds);
        return Heard("FootSteps").size();
    };
    // Running: every 25 moving steps (half a second); crouched: every 50 (one second).
    EXPECT_NEAR(static_cast<double>(stepsIn(false, 3.0)), 6, 1);
    // Three seconds are 150 fixed steps: 150 / 25 gives 6 running sounds and 150 / 50 gives 3
    // crouched ones. The tolerance of one allows for wherever the step counter stood when the
    // window opened.
    EXPECT_NEAR(static_cast<double>(stepsIn(true, 3.0)), 3, 1);
}

TEST_F(Animation, TheAttackButtonDoesNothingWhileCrouched) {
    rig.states->_crouching = true;
    rig.animations->handleWeapons();
    Run(0.2);
    EXPECT_EQ(State(3), "Idle");
    EXPECT_FALSE(rig.animator->GetBool("Bat Combo"));
}

TEST_F(Animation, TheBatSwingsOnLayerThreeAndTheFistOnLayerTwo) {
    // The rig starts with the bat in hand, so no weapon has to be chosen before the first attack.
    rig.animations->handleWeapons();
    Frames(2);
    EXPECT_EQ(State(3), "1");
    EXPECT_TRUE(rig.states->_fighting);
    Run(1.0);
    EXPECT_EQ(State(3), "Idle");
    EXPECT_FALSE(rig.states->_fighting);

    // The weapon changes only after layer three is back in "Idle". The last check can then show
    // that the fist attack left the bat's layer alone.
    rig.weapons->stateSetup(WeaponType::Fist);
    rig.animations->handleWeapons();
    Frames(2);
    EXPECT_EQ(State(2), "Punch 1");
    EXPECT_EQ(State(3), "Idle");
}

TEST_F(Animation, ABatSwingPlaysItsStateSoundAndThePunchEvent) {
    ctx().audio->ClearRecords();
    rig.animations->handleWeapons();
    Run(0.6);
    // The whole list is compared, so the order matters as well as the count: the sound tied to the
    // state comes first, then the one from the animation event, once each.
    EXPECT_EQ(Heard("Animator"), (std::vector<std::string>{"Player/BatSwing", "Player/Punch"}));
}

TEST_F(Animation, WhileAComboPlaysForwardHoldsAndTheBodyStays) {
    input().SetAxis("Vertical", 1);
    Run(1.0);
    const float forward = rig.animator->GetFloat("Forward");
    // "Forward" must have climbed to its running value first. Otherwise an unchanged value later
    // on would not show that the attack holds it.
    ASSERT_GT(forward, 0.9f);
    rig.animations->handleWeapons();
    Frames(2);
    ASSERT_TRUE(rig.states->_fighting);
    // Removes the speed left from the run, so any distance covered from here on would come from
    // new movement. The forward input is still held, which is what the attack has to override.
    rig.body->SetVelocity({0, 0, 0});
    const engine::Vec3 at = rig.player->GetTransform().Position();
    Run(0.3);
    EXPECT_FLOAT_EQ(rig.animator->GetFloat("Forward"), forward);
    EXPECT_NEAR(engine::Distance(rig.player->GetTransform().Position(), at), 0, 0.01f);
}

TEST_F(Animation, LocomotionIsHalfWhenWalkingAndFullWhenRunning) {
    // The input is 0.4, yet the expected values are 0.5 and 1.0: the blend value follows the gait
    // flag and not how far the axis is pushed.
    input().SetAxis("Horizontal", 0.4f);
    rig.states->_walk = true;
    Run(1.0);
    EXPECT_NEAR(rig.animator->GetFloat("Forward"), 0.5f, 0.01f);
    rig.states->_walk = false;
    Run(1.0);
    EXPECT_NEAR(rig.animator->GetFloat("Forward"), 1.0f, 0.01f);
    EXPECT_TRUE(rig.states->_canRun);
}

TEST_F(Animation, CrouchingFollowsTheState) {
    rig.states->_crouching = true;
    Run(0.5);
    EXPECT_TRUE(rig.animator->GetBool("Crouching"));
    EXPECT_EQ(State(0), "Crouch Locomotion");
}

TEST_F(Animation, AReloadSlowsThePlayerUntilItsStateEndsAndDoesNotRestart) {
    ctx().audio->ClearRecords();
    rig.animations->startReload();
    Frames(3);
    EXPECT_EQ(State(1), "Reload");
    EXPECT_TRUE(rig.states->_reloading);
    // Half of the running speed of 30, which must be back once the reload state has ended.
    EXPECT_FLOAT_EQ(rig.movement->speed(), 15);
    rig.animations->startReload();  // already reloading
    Run(1.6);
    EXPECT_FALSE(rig.states->_reloading);
    EXPECT_FLOAT_EQ(rig.movement->speed(), 30);
    // A single entry shows that the second startReload call neither restarted the state nor played
    // the sound again.
    EXPECT_EQ(Heard("General"), (std::vector<std::string>{"Player/Reload"}));
}

TEST_F(Animation, DuringTheTakeDownTheHandsFollowTheGuardByTheCurves) {
    // SetUp has already built a rig at the origin. Clearing removes it together with the floor, so
    // the floor, the guard and a new rig one unit behind the guard are put in place by hand.
    ctx().world->Clear();
    Box({0, -0.5f, 0}, {60, 1, 60}, "Ground");
    Enemy& guard = Guard({0, 0, 0});
    // The hand targets are children of the guard, so they move with it. They sit at neck height,
    // 0.1 to either side.
    engine::GameObject& left = ctx().world->CreateGameObject("LeftNeck", &guard.GetGameObject());
    left.GetTransform().SetLocalPosition({-0.1f, 1.6f, 0});
    engine::GameObject& right = ctx().world->CreateGameObject("RightNeck", &guard.GetGameObject());
    right.GetTransform().SetLocalPosition({0.1f, 1.6f, 0});
    guard._enemyTakeDownLeftHand = &left.GetTransform();
    guard._enemyTakeDownRightHand = &right.GetTransform();
    BuildRig({0, 0, -1});
    // Gives the player's reach time to find the guard. Without that there is no take-down chance
    // and the press below would do nothing.
    Run(0.2);
    ctx().audio->ClearRecords();
    rig.input->takeingDownEnemy();
    Run(1.8);  // past the neck-break event, where the curves hold 1

    EXPECT_TRUE(rig.states->_takingDown);
    EXPECT_FLOAT_EQ(rig.animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 1);
    // Compared exactly, with no tolerance: at full weight the goal is the target's own world
    // position, not a point blended toward it.
    EXPECT_EQ(rig.animator->GetIKPosition(AvatarIKGoal::LeftHand), left.GetTransform().Position());
    EXPECT_EQ(rig.animator->GetIKPosition(AvatarIKGoal::RightHand), right.GetTransform().Position());
    EXPECT_EQ(Heard("General"), (std::vector<std::string>{"Player/NeckBreak"}));
}

TEST_F(Animation, WithTheGunTheIkPassAimsAndHoldsTheGrips) {
    rig.weapons->stateSetup(WeaponType::Gun);
    // The look point is written straight to the shared state, and the frames that follow let the
    // IK pass pick it up. The look-at position must then equal it exactly.
    rig.states->_lookPosition = {0, 1.5f, 10};
    Frames(2);
    const engine::LookAtState& look = rig.animator->LookAt();
    EXPECT_FLOAT_EQ(look.weight, 1);
    EXPECT_FLOAT_EQ(look.bodyWeight, 0.8f);
    EXPECT_EQ(look.position, (engine::Vec3{0, 1.5f, 10}));
    EXPECT_FLOAT_EQ(rig.animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 1);
    EXPECT_EQ(rig.animator->GetIKPosition(AvatarIKGoal::RightHand),
              rig.player->GetTransform().Find("Pistol/RightGrip")->Position());
}

TEST_F(Animation, ADummyFigureFollowsItsTargetsAndPlaysTheNeckBreak) {
    engine::World& world = *ctx().world;
    // Controller, clip and hand targets are all assigned before EndBuild closes the batch, so the
    // dummy is complete when the first frame runs.
    world.BeginBuild();
    engine::GameObject& dummy = world.CreateGameObject("Dummy");
    dummy.GetTransform().SetPosition({5, 0, 5});
    auto& animator = dummy.AddComponent<engine::Animator>();
    animator.controller = ctx().animation->FindController("Player");
    // The playback log names this source after its object, which is why the test asks for "Dummy"
    // at the end. With playOnAwake off, the neck break is the one sound expected from it.
    dummy.AddComponent<engine::AudioSource>().playOnAwake = false;
    auto& ik = dummy.AddComponent<DummyIKHandler>();
    engine::GameObject& target = world.CreateGameObject("Target");
    target.GetTransform().SetPosition({5, 1.5f, 6});
    ik._leftHandIKTarget = &target.GetTransform();
    ik._rightHandIKTarget = &target.GetTransform();
    ik._neckBreakAudioClip = ctx().audio->Clips().Find("Player/NeckBreak");
    world.EndBuild();
    // The trigger is set directly on the animator. No guard or input handler takes part, so
    // weights, goals and sound must come from the dummy's own components.
    animator.SetTrigger("TakeDown");
    ctx().audio->ClearRecords();
    Run(1.8);
    EXPECT_FLOAT_EQ(ik._leftHandIKWeight, 1);
    EXPECT_EQ(animator.GetIKPosition(AvatarIKGoal::LeftHand), target.GetTransform().Position());
    EXPECT_EQ(Heard("Dummy"), (std::vector<std::string>{"Player/NeckBreak"}));
}

}  // namespace
}  // namespace playertest
