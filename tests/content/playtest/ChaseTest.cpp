// Every guard of every shipped level, once alerted, runs to a player standing at the level's
// start and gets within striking reach in 20 s, wherever the navigation mesh has a way there.

#include "tests/content/playtest/Playthrough.h"

#include "content/levels/LevelCatalog.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/Navigation.h"
#include "game/player/PlayerHealthManager.h"
#include "game/security/Enemy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace playtest {
namespace {

float Flat(const engine::Vec3& a, const engine::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

class Chase : public ::testing::TestWithParam<int> {};

TEST_P(Chase, EveryAlertedGuardReachesAStandingPlayerWithinTwentySeconds) {
    Playthrough play(GetParam());
    // Set-up: the player takes the blows without falling, so every guard can be timed.
    play.Health()._currentHealth = 1e9f;
    const engine::Vec3 player = play.Player().GetTransform().Position();
    engine::GameObject* level = play.Level();
    ASSERT_NE(level, nullptr);

    struct Runner {
        Enemy* guard;
        std::string name;
        bool arrived = false;
    };
    std::vector<Runner> runners;
    engine::NavMeshPath path;
    for (Enemy* guard : level->GetComponentsInChildren<Enemy>(false)) {
        if (guard->_enemyDeath) continue;
        // Only where the mesh holds a way from the guard to the player (a closed door keeps
        // some guards apart).
        if (!play.Ctx().navigation->CalculatePath(guard->GetTransform().Position(), player, path) ||
            path.status != engine::NavMeshPathStatus::PathComplete)
            continue;
        runners.push_back({guard, guard->GetGameObject().Name()});
        guard->_localAlertStatus = true;
    }
    ASSERT_FALSE(runners.empty());

    const bool all = play.WaitUntil(
        [&] {
            bool done = true;
            for (Runner& r : runners) {
                const engine::Vec3 at = r.guard->GetTransform().Position();
                if (!r.arrived &&
                    Flat(at, play.Player().GetTransform().Position()) <= r.guard->_fightingDistance)
                    r.arrived = true;
                done = done && r.arrived;
            }
            return done;
        },
        20.0);
    if (!all) {
        for (const Runner& r : runners)
            EXPECT_TRUE(r.arrived) << r.name << " at " << r.guard->GetTransform().Position().x << ", "
                                   << r.guard->GetTransform().Position().z << " never got to the player at "
                                   << player.x << ", " << player.z;
    }
}

std::string LevelName(const ::testing::TestParamInfo<int>& info) {
    return "Level" + std::to_string(info.param + 1);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, Chase, ::testing::Range(0, cellbreak::kCatalogLevelCount), LevelName);

}  // namespace
}  // namespace playtest
