// A shipped level, instantiated and run: its guards walk their routes on its own floor.

#include "content/levels/LevelCatalog.h"

#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/level/EnemyManager.h"
#include "game/security/Enemy.h"

#include <gtest/gtest.h>

namespace {

// Runs catalogue levels in a headless engine and checks what guards, the kill counter and door
// locks have done after a stretch of simulated time. Play comes first in each test: it registers
// the levels, creates the tagged player and returns the level's root, through which guards and
// doors are then found by name. RunFor moves the clock, and takeEnemyDown stands in for the
// player's own attack. The engine is a fixture member, so each test starts with its own world.
class LevelPlay : public ::testing::Test {
protected:
    engine::Engine engine;
    engine::Context& ctx = engine.Ctx();

    // The level with a bare player object (no body: it triggers nothing) at `player`.
    engine::GameObject* Play(const std::string& level, const engine::Vec3& player) {
        // EXPECT rather than ASSERT, because a fatal gtest assertion can't be used in a function
        // that returns a value; callers therefore assert on the returned root themselves.
        EXPECT_TRUE(cellbreak::RegisterLevelCatalog(ctx));
        auto& object = ctx.world->CreateGameObject("Player");
        object.SetTag("Player");
        object.GetTransform().SetPosition(player);
        engine::GameObject* root = ctx.resources->Instantiate("Level/" + level);
        EXPECT_NE(root, nullptr);
        return root;
    }
    static Enemy& GuardOf(engine::GameObject* root, const std::string& name) {
        return *root->GetTransform().Find(name)->GetGameObject().GetComponent<Enemy>();
    }
};

TEST_F(LevelPlay, APatrollingGuardWalksItsRouteOnTheLevelsFloor) {
    // The player waits in a corner, out of every guard's sight and hearing.
    engine::GameObject* root = Play("L02", {-9, 0, -9});
    ASSERT_NE(root, nullptr);
    Enemy* walker = nullptr;
    // With several patrolling guards the last one found is kept; the checks below hold for
    // whichever it is.
    for (Enemy* g : root->GetComponentsInChildren<Enemy>(true))
        if (g->_enemyMovementType == EnemyMovement::Patrolling) walker = g;
    ASSERT_NE(walker, nullptr);
    const engine::Vec3 from = walker->_patrollingPoints[0]->Position();
    const engine::Vec3 to = walker->_patrollingPoints[1]->Position();

    engine.RunFor(1.0);
    EXPECT_LT(glm::distance(walker->GetTransform().Position(), from), 0.5f) << "it waits at its first point";
    engine.RunFor(7.0);
    // Eight seconds have passed in total. With points 6 apart, the guard must now be less than 3
    // from the second one.
    EXPECT_LT(glm::distance(walker->GetTransform().Position(), to), glm::distance(from, to) * 0.5f)
        << "then walks most of the way to the next";
    EXPECT_FALSE(walker->_playerInSight);
}

TEST_F(LevelPlay, TakingDownTheFirstLevelsGuardReachesItsKillTarget) {
    engine::GameObject* root = Play("L01", {0, 0, -6});
    ASSERT_NE(root, nullptr);
    engine.RunFor(0.5);
    GuardOf(root, "Guard 1").takeEnemyDown();
    engine.RunFor(5.5);
    const EnemyManager* counter = root->GetComponentInChildren<EnemyManager>(true);
    EXPECT_EQ(counter->_currentKillCount, counter->_enemiesToKill);
    EXPECT_FALSE(GuardOf(root, "Guard 1").GetGameObject().ActiveSelf());
}

TEST_F(LevelPlay, TheSecondKillSwitchesOnTheFirstKillCountDoor) {
    engine::GameObject* root = Play("L09", {0, 0, -8});
    ASSERT_NE(root, nullptr);
    engine::GameObject& lock = root->GetTransform().Find("Door 1/LockZone")->GetGameObject();
    engine.RunFor(0.5);
    // Fatal, since a lock that was already active would make the final check pass without any
    // kill.
    ASSERT_FALSE(lock.ActiveSelf());
    GuardOf(root, "Guard 1").takeEnemyDown();
    engine.RunFor(5.5);
    EXPECT_FALSE(lock.ActiveSelf()) << "one kill is not enough";
    GuardOf(root, "Guard 2").takeEnemyDown();
    engine.RunFor(5.5);
    EXPECT_TRUE(lock.ActiveSelf());
    // The second door's lock must stay off, so two kills are shown to switch on one door and not
    // both.
    EXPECT_FALSE(root->GetTransform().Find("Door 2/LockZone")->GetGameObject().ActiveSelf());
}

}  // namespace
