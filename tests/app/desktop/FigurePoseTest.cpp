// The figures' poses follow the characters' animators: the shipped player and guard, driven
// through their own components and controllers, on the virtual clock and without a window.

#include "app/desktop/FigurePose.h"

#include "app/desktop/WorldScene.h"

#include "content/levels/LevelCatalog.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "game/player/HandleAnimations.h"
#include "game/player/PlayerComponents.h"
#include "game/player/PlayerPrefabs.h"
#include "game/player/StateManager.h"
#include "game/security/Enemy.h"
#include "game/security/SecurityPrefabs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace cellbreak::desktop {
namespace {

// Each test builds one character on a bare floor, steps the engine, and turns the animator's state
// at that moment into joint positions. Poses are never stored between frames, so a measurement
// belongs to the frame it was taken in.
class FigurePoseTest : public ::testing::Test {
protected:
    FigurePoseTest() {
        std::string error;
        // Loads the controllers before any test builds a rig. EXPECT is used because gtest's
        // ASSERT macros return from the function, which a constructor does not allow.
        EXPECT_TRUE(LoadPlayerAnimatorControllers(*ctx.animation,
                                                  std::string(CELLBREAK_CONTENT_DIR) + "/anim", error))
            << error;
        RegisterLevelPrerequisites(ctx);
        auto& floor = ctx.world->CreateGameObject("Floor");
        // The box is 1 m high and centred at -0.5, so its top lies at y = 0, the level the foot
        // and fall checks measure from.
        floor.GetTransform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<engine::BoxCollider>().size = {40, 1, 40};
    }
    // Empties the world while the engine and the rig still exist; members are destroyed only after
    // this body has run.
    ~FigurePoseTest() override { ctx.world->Clear(); }

    // Follows the rig's pointers, so a test must have assigned rig from BuildPlayerRig first.
    FigureJoints PlayerJoints() {
        return SolveJoints(PosePlayer(*rig.animator, *rig.states, false, ctx.time->GameTime()));
    }
    void Frames(int n) { engine.RunFrames(n); }

    engine::Engine engine;
    engine::Context& ctx = engine.Ctx();
    PlayerRig rig;
};

TEST_F(FigurePoseTest, TheBatArmRisesThroughTheSwingStrikesInFrontAndReturnsToRest) {
    rig = BuildPlayerRig(ctx, {0, 0, 0});
    Frames(10);
    ASSERT_TRUE(rig.states->_batEquipped) << "the player starts with the bat";
    // The resting raise is measured, not assumed, and the later limits are set relative to it.
    const float rest = PlayerJoints().RightArmRaise();
    rig.animations->handleWeapons();  // what the attack button calls

    // The bat's combo states are read from layer 3, while locomotion and death are read from layer
    // 0.
    const int batLayer = 3;
    // A tip of -1 means that the hit frame has not come yet.
    float highest = rest, tipAtHit = -1;
    bool swung = false, ended = false;
    // Follows the swing frame by frame for at most 120 frames. State "1" is the swing; Idle counts
    // as its end only once the swing has been seen, because the layer may still be idle in the
    // first frames.
    for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        const engine::AnimatorStateInfo state = rig.animator->GetCurrentAnimatorStateInfo(batLayer);
        const FigureJoints joints = PlayerJoints();
        if (state.IsName("1")) {
            swung = true;
            highest = std::max(highest, joints.RightArmRaise());
            // The hit frame (the swing's sound) is where the bat passes in front of the body.
            if (tipAtHit < 0 && state.normalizedTime >= 0.45f) tipAtHit = joints.weaponTip.z;
        } else if (swung && state.IsName("Idle")) {
            ended = true;
            EXPECT_NEAR(joints.RightArmRaise(), rest, 3.0f) << "back at rest once the animator is";
            break;
        }
    }
    ASSERT_TRUE(swung) << "the attack starts the bat layer's first combo state";
    EXPECT_TRUE(ended);
    EXPECT_GT(highest, rest + 60) << "the arm comes up to shoulder height for the swing";
    EXPECT_GT(tipAtHit, 0.5f) << "at the hit frame the bat is out in front";
}

TEST_F(FigurePoseTest, CrouchingLowersTheHipsWithTheFeetStillOnTheGround) {
    rig = BuildPlayerRig(ctx, {0, 0, 0});
    Frames(10);
    const FigureJoints standing = PlayerJoints();
    // Sets the flag directly and then gives the animator 30 frames to arrive in the crouch state,
    // which is asserted before anything is measured.
    rig.states->_crouching = true;  // what the crouch button and the C key set
    Frames(30);
    ASSERT_TRUE(rig.animator->GetCurrentAnimatorStateInfo(0).IsName("Crouch Locomotion"));
    const FigureJoints crouched = PlayerJoints();
    EXPECT_LT(crouched.pelvis.y, standing.pelvis.y - 0.25f);
    EXPECT_LT(crouched.head.y, standing.head.y - 0.3f);
    const FigureBuild build;
    // Takes the lower of the two ankles, so one foot may be lifted as long as the other stands at
    // the build's ankle height.
    for (const FigureJoints* j : {&standing, &crouched})
        EXPECT_NEAR(std::min(j->ankle[0].y, j->ankle[1].y), build.ankle, 0.01f)
            << "a foot stands on the floor";
}

TEST_F(FigurePoseTest, AGuardLooksAroundAtItsPostAndFallsWhenItDies) {
    Enemy& guard = BuildGuard(ctx, nullptr);
    guard._enemyMovementType = EnemyMovement::Idle;
    Frames(5);
    auto* animator = guard.GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    // Both extremes start at 0, so a head that turns to one side only leaves the other at 0 and
    // fails its check.
    float left = 0, right = 0;
    for (int frame = 0; frame < 130; ++frame) {  // over two seconds: one idle loop
        Frames(1);
        const float yaw = PoseGuard(*animator, guard, ctx.time->GameTime()).headYaw;
        left = std::max(left, yaw);
        right = std::min(right, yaw);
    }
    EXPECT_GT(left, 30);
    EXPECT_LT(right, -30);

    // The standing height has to be taken before the trigger, for comparison with the fall.
    const float standing = SolveJoints(PoseGuard(*animator, guard, ctx.time->GameTime())).head.y;
    animator->SetTrigger("Death");
    Frames(120);
    ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Death"));
    const FigureJoints fallen = SolveJoints(PoseGuard(*animator, guard, ctx.time->GameTime()));
    EXPECT_GT(standing, 1.5f);
    EXPECT_LT(fallen.head.y, 0.4f) << "lying on the floor";
    // The lowest of head, hips and hands must not be under the floor's top at 0.
    EXPECT_GE(std::min({fallen.head.y, fallen.pelvis.y, fallen.hand[0].y, fallen.hand[1].y}), 0.0f)
        << "and not through it";
}

TEST_F(FigurePoseTest, TheFollowCameraFramesThePlayerSmallInTheLowerThirdOverTheShoulder) {
    rig = BuildPlayerRig(ctx, {0, 0, 0});
    Frames(120);  // the view opens and the rig settles
    WorldScene scene;
    // The aspect ratio has to match the 1280 x 720 window used for projecting below, or the
    // measured shares would be distorted.
    scene.Collect(ctx, 16.0f / 9.0f);
    const DrawList& list = scene.List();
    ASSERT_TRUE(list.hasCamera);
    // The figure's extent on a 1280 x 720 window, from its solids around the player.
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    int parts = 0;
    for (const DrawPart& part : list.solids) {
        // The fourth column of the model matrix is the part's position. Only these centres are
        // projected, so the measured extent is a little smaller than the drawn outline.
        const engine::Vec3 at{part.model[3]};
        // The player stands at the origin. Parts more than 0.8 m from its upright axis, or higher
        // than 2.2 m, are left out.
        if (glm::length(engine::Vec3{at.x, 0, at.z}) > 0.8f || at.y > 2.2f) continue;
        float x = 0, y = 0;
        ASSERT_TRUE(ProjectToWindow(list, at, 1280, 720, x, y));
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
        bottom = std::max(bottom, y);
        ++parts;
    }
    // With no parts the extents would keep their starting values of 1e9 and the checks below would
    // mean nothing.
    ASSERT_GE(parts, 15);
    const float share = (right - left) * (bottom - top) / (1280.0f * 720.0f);
    EXPECT_LT(share, 0.15f) << "the player takes no more than about 15 % of the view";
    // Window y grows downwards, so the lower third begins at 480 and the figure's middle must lie
    // beyond it.
    EXPECT_GT((top + bottom) * 0.5f, 720.0f * 2 / 3) << "in the lower third";
    EXPECT_LT((left + right) * 0.5f, 640.0f)
        << "beside the view's centre: the camera looks over the shoulder";
    // The way ahead: a point 10 m in front of the player is in view, above the player.
    float x = 0, y = 0;
    // The point lies on the floor 10 m ahead. A y between 0 and the figure's top means it is
    // inside the window and higher up than the player.
    ASSERT_TRUE(ProjectToWindow(list, {0, 0, 10}, 1280, 720, x, y));
    EXPECT_GT(y, 0.0f);
    EXPECT_LT(y, top);
}

TEST(SolveJoints, HandsReachTheirGoalsAndKeepTheirBoneLengths) {
    const FigureBuild build;
    struct Case {
        engine::Vec3 left, right;
        float weight;
    };
    // Goals on a guard's head in front, low in front, and beyond reach.
    for (const Case& c : {Case{{-0.15f, 1.45f, 0.45f}, {0.15f, 1.45f, 0.45f}, 1.0f},
                          Case{{-0.2f, 0.9f, 0.3f}, {0.25f, 1.0f, 0.35f}, 1.0f},
                          Case{{-0.2f, 1.4f, 2.0f}, {0.2f, 1.4f, 2.0f}, 1.0f}}) {
        // Only the hand goals and weights are set; the rest of the pose keeps its defaults, so the
        // shoulders stay where the solver puts them for a standing figure.
        HumanPose pose;
        pose.leftHandGoal = c.left;
        pose.rightHandGoal = c.right;
        pose.leftHandWeight = pose.rightHandWeight = c.weight;
        const FigureJoints j = SolveJoints(pose, build);
        for (int i = 0; i < 2; ++i) {
            // Holds for the goal beyond reach too: the solver may straighten the arm but not
            // lengthen a bone.
            EXPECT_NEAR(glm::length(j.elbow[i] - j.shoulder[i]), build.upperArm, 1e-3f);
            EXPECT_NEAR(glm::length(j.hand[i] - j.elbow[i]), build.forearm, 1e-3f);
        }
        const float reach = build.upperArm + build.forearm;
        for (int i = 0; i < 2; ++i) {
            const engine::Vec3 goal = i == 0 ? c.left : c.right;
            // Reach is the length of both bones together. Goals within it must be met to 1 cm, and
            // for the rest only the direction counts: a dot product over 0.99 is an angle under
            // about 8 degrees. The 0.01 taken off keeps goals at the very limit out of the strict
            // branch.
            if (glm::length(goal - j.shoulder[i]) < reach - 0.01f) {
                EXPECT_NEAR(glm::length(j.hand[i] - goal), 0.0f, 0.01f);
            } else {
                // Out of reach: the arm points at the goal, stretched.
                EXPECT_GT(
                    glm::dot(glm::normalize(j.hand[i] - j.shoulder[i]), glm::normalize(goal - j.shoulder[i])),
                    0.99f);
            }
        }
    }
}

}  // namespace
}  // namespace cellbreak::desktop
