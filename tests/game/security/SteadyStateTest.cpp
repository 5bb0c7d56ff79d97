// Guards and lock screens run every step; once settled they allocate nothing.

#include "tests/game/security/AllocationCounter.h"
#include "tests/game/security/GuardFixture.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/level/Gamemanager.h"
#include "game/security/DoorManager.h"
#include "game/security/Enemy.h"
#include "game/security/SecurityPrefabs.h"

namespace securitytest {
namespace {

// The level manager logs a line every frame; the test's capture sink would grow with it.
class SteadyState : public GuardFixture {
protected:
    SteadyState() { ctx().log->RemoveSink(&log); }
};

TEST_F(SteadyState, PatrollingChasingAndPostKeepingGuardsAllocateNothingPerStep) {
    auto& w = world();
    w.BeginBuild();
    auto& a = w.CreateGameObject("A");
    a.GetTransform().SetPosition({-6, 0, 6});
    auto& b = w.CreateGameObject("B");
    b.GetTransform().SetPosition({6, 0, 6});
    w.EndBuild();
    Enemy& patrol = MakeGuard({-6, 0, 6}, {-6, 0, 6}, {1, 4, 1});
    patrol._enemyMovementType = EnemyMovement::Patrolling;
    patrol._patrollingPoints = {&a.GetTransform(), &b.GetTransform()};
    patrol._enemyPatrollingPointWait = 0.5f;
    Enemy& chaser = MakeGuard({0, 0, -6}, {0, 0, -6}, {1, 4, 1});
    chaser._canbeAlertedByOthers = true;
    chaser._fightingDistance = 0.5f;
    chaser.alert();
    MakeGuard({8, 0, -8}, {8, 0, -8}, {1, 4, 1});  // stands at its post
    PlacePlayer({0, 0, -12});
    RunSeconds(3);  // paths, corners and clips have been seen once
    const auto before = engine_test::AllocationCount();
    RunSeconds(2);
    EXPECT_EQ(engine_test::AllocationCount(), before);
}

TEST_F(SteadyState, LockScreenCountdownsAllocateNothingPerFrame) {
    for (LockType type : {LockType::Digital, LockType::Classic}) {
        DoorManager& door = BuildDoor(ctx(), nullptr, type, 60);
        Frames(1);
        door.openLockScreen();
        RunSeconds(1);
        const auto before = engine_test::AllocationCount();
        RunSeconds(2);
        EXPECT_EQ(engine_test::AllocationCount(), before) << static_cast<int>(type);
        door.OnGameOver();
        manager->_gameDecision = false;
        ctx().time->SetTimeScale(1);
    }
}

}  // namespace
}  // namespace securitytest
