// A guard stands upright whatever way it walks: turning toward its next point never tips it.

#include "tests/game/security/GuardFixture.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/security/Enemy.h"

#include <algorithm>
#include <vector>

namespace securitytest {
namespace {

class GuardPose : public GuardFixture {};

TEST_F(GuardPose, APatrollingGuardStaysUprightOnEveryHeading) {
    auto& w = world();
    w.BeginBuild();
    // A square walked both ways round passes through every quarter of headings.
    const engine::Vec3 corners[] = {{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}, {2, 0, 2}, {2, 0, -2}};
    std::vector<engine::Transform*> route;
    for (const auto& at : corners) {
        auto& point = w.CreateGameObject("Point");
        point.GetTransform().SetPosition(at);
        route.push_back(&point.GetTransform());
    }
    w.EndBuild();
    Enemy& guard = MakeGuard({-2, 0, -2});
    guard._enemyMovementType = EnemyMovement::Patrolling;
    guard._patrollingPoints = route;
    guard._enemyPatrollingPointWait = 0.2f;
    float lowest = 1;
    int furthest = 0;
    for (int i = 0; i < 60 * 20; ++i) {
        engine_->Tick();
        lowest = std::min(lowest, guard.GetTransform().Up().y);
        furthest = std::max(furthest, guard._currentPatrolPointIndex);
    }
    EXPECT_GE(furthest, 4) << "it walked the square";
    EXPECT_GT(lowest, 0.999f) << "the guard leaned over while it turned";
}

}  // namespace
}  // namespace securitytest
