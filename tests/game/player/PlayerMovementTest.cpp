// Movement: gait speeds, friction and turning, relative to the camera.

#include "PlayerFixture.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/Camera_Follow.h"
#include "game/player/PlayerMovement.h"
#include "game/player/StateManager.h"

namespace playertest {
namespace {

using engine::Vec3;

class Movement : public PlayerFixture {
protected:
    void SetUp() override { BuildRig(); }
    // Reads the material from the live collider at every call, so a test sees whichever one the
    // movement code put there last.
    const engine::PhysicMaterial& Material() const {
        return rig.player->GetComponent<engine::CapsuleCollider>()->material;
    }
};

TEST_F(Movement, SpeedsAreThirtyFifteenAndTenByGait) {
    struct Case {
        const char* gait;
        bool aiming, crouching, walk, reloading;
        float speed;
    };
    // Crouching and aiming win over walking: "crouched walk" stays at 10, not 15. Reloading alone
    // slows to the same 15 as walking.
    const Case cases[] = {
        {"run", false, false, false, false, 30},
        {"walk", false, false, true, false, 15},
        {"reload", false, false, false, true, 15},
        {"crouch", false, true, false, false, 10},
        {"aim", true, false, false, false, 10},
        {"crouched walk", false, true, true, false, 10},
        {"aim over crouch", true, true, false, false, 10},
    };
    StateManager& s = *rig.states;
    for (const Case& c : cases) {
        // All four flags are written for each case, so none carries over. No frame runs before the
        // check, which means speed() must work from the flags as they stand at the call.
        s._aiming = c.aiming;
        s._crouching = c.crouching;
        s._walk = c.walk;
        s._reloading = c.reloading;
        EXPECT_FLOAT_EQ(rig.movement->speed(), c.speed) << c.gait;
    }
}

TEST_F(Movement, StandingStillTakesTheHighFrictionMaterialStopsAndDoesNotTurn) {
    // A heading of 40 degrees matches none of the axes, so a turn toward a default direction would
    // show up at the end.
    rig.player->GetTransform().SetRotation(engine::Euler(0, 40, 0));
    // Gives the body a push with no input held, so that something has to bring it to rest within
    // the second.
    rig.body->SetVelocity({2, 0, 0});
    Run(1.0);
    EXPECT_EQ(Material(), rig.movement->_mFriction);
    EXPECT_FLOAT_EQ(Material().staticFriction, 1);
    EXPECT_FLOAT_EQ(Material().dynamicFriction, 1);
    EXPECT_LT(rig.body->Speed(), 0.05f);
    EXPECT_NEAR(engine::Angle(rig.player->GetTransform().Rotation(), engine::Euler(0, 40, 0)), 0, 0.01f);
}

TEST_F(Movement, MovingTakesTheFrictionlessMaterialAndGoesWhereTheCameraLooks) {
    rig.follow->lookAngle = 90;  // the camera looks along +x
    input().SetAxis("Vertical", 1);
    Run(2.0);
    EXPECT_EQ(Material(), rig.movement->_zFriction);
    EXPECT_FLOAT_EQ(Material().dynamicFriction, 0);
    const Vec3 p = rig.player->GetTransform().Position();
    EXPECT_GT(p.x, 3.0f);
    // The forward input must become movement along x only; the 0.2 allows for a little sideways
    // drift while the player is still turning.
    EXPECT_NEAR(p.z, 0, 0.2f);
    // Turned toward where it goes.
    EXPECT_GT(engine::Dot(rig.player->GetTransform().Forward(), {1, 0, 0}), 0.99f);
    EXPECT_FLOAT_EQ(rig.body->drag, 4);
}

TEST_F(Movement, RunningOutpacesWalkingWhichOutpacesCrouching) {
    // Each gait starts from rest, so a slower one is not credited with speed left over from the
    // one before. The player is not moved back between runs, but the floor reaches 30 units from
    // the origin in each direction.
    auto topSpeed = [&](bool walk, bool crouch) {
        rig.body->SetVelocity({0, 0, 0});
        rig.states->_walk = walk;
        rig.states->_crouching = crouch;
        input().SetAxis("Vertical", 1);
        Run(1.5);
        return rig.body->Speed();
    };
    const float run = topSpeed(false, false);
    const float walk = topSpeed(true, false);
    const float crouch = topSpeed(false, true);
    // The set speeds are 30, 15 and 10, ratios of 2 and 1.5. The margins of 1.5 and 1.2 stay below
    // those, so the order is checked without fixing the exact speeds that drag leaves.
    EXPECT_GT(run, walk * 1.5f);
    EXPECT_GT(walk, crouch * 1.2f);
    EXPECT_GT(crouch, 0.5f);
}

TEST_F(Movement, AimingTurnsTowardTheLookPointAndSlowsToTheAimSpeed) {
    rig.states->_aiming = true;
    // No movement input is given, so the turn toward +x has to come from aiming at this point
    // alone.
    rig.states->_lookPosition = {10, 1, 0};
    Run(3.0);
    EXPECT_GT(engine::Dot(rig.player->GetTransform().Forward(), {1, 0, 0}), 0.95f);
    EXPECT_FLOAT_EQ(rig.movement->speed(), 10);
}

TEST_F(Movement, NothingMovesDuringATakeDown) {
    rig.states->_takingDown = true;
    input().SetAxis("Vertical", 1);
    // The IK pass clears the flag every frame outside "Break Neck"; hold it in each step.
    for (int i = 0; i < 30; ++i) {
        rig.states->_takingDown = true;
        // Called directly and not through a frame, so nothing can clear the flag between setting
        // it and the step that reads it.
        rig.movement->FixedUpdate();
    }
    EXPECT_LT(rig.body->Speed(), 0.01f);
}

}  // namespace
}  // namespace playertest
