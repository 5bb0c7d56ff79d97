// A shipped level, instantiated and run: its guards walk their routes on its own floor.

#include "content/levels/LevelCatalog.h"

#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/security/Enemy.h"

#include <gtest/gtest.h>

namespace {

TEST(LevelPlay, APatrollingGuardWalksItsRouteOnTheLevelsFloor) {
    engine::Engine engine;
    engine::Context& ctx = engine.Ctx();
    ASSERT_TRUE(cellbreak::RegisterLevelCatalog(ctx));
    // The player waits in a corner, out of every guard's sight and hearing.
    auto& player = ctx.world->CreateGameObject("Player");
    player.SetTag("Player");
    player.GetTransform().SetPosition({-9, 0, -9});
    engine::GameObject* root = ctx.resources->Instantiate("Level/L02");
    ASSERT_NE(root, nullptr);
    Enemy* walker = nullptr;
    for (Enemy* g : root->GetComponentsInChildren<Enemy>(true))
        if (g->_enemyMovementType == EnemyMovement::Patrolling) walker = g;
    ASSERT_NE(walker, nullptr);
    const engine::Vec3 from = walker->_patrollingPoints[0]->Position();
    const engine::Vec3 to = walker->_patrollingPoints[1]->Position();

    engine.RunFor(1.0);
    EXPECT_LT(glm::distance(walker->GetTransform().Position(), from), 0.5f) << "it waits at its first point";
    engine.RunFor(7.0);
    EXPECT_LT(glm::distance(walker->GetTransform().Position(), to), glm::distance(from, to) * 0.5f)
        << "then walks most of the way to the next";
    EXPECT_FALSE(walker->_playerInSight);
}

}  // namespace
