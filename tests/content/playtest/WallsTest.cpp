// Walls and closed doors hold for guards, cameras and the police car: a blow lands only with
// a clear line to the player, and a cone sees the player only with a clear line from its
// origin.

#include "tests/content/playtest/Playthrough.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/level/Gamemanager.h"
#include "game/player/InputHandler.h"
#include "game/player/PlayerHealthManager.h"
#include "game/player/StateManager.h"
#include "game/security/Enemy.h"

#include <gtest/gtest.h>

#include <cmath>

namespace playtest {
namespace {

float Flat(const engine::Vec3& a, const engine::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST(Walls, APlayerAtALockedDoorSurvivesTheGuardsOnItsOtherSide) {
    Playthrough play(2);
    // The guard on the player's side is taken down from behind first.
    Enemy& near = play.Guard("Guard 1");
    play.Click("Canvas/GameplayButtons/CrouchButton");
    const engine::Transform& g = near.GetTransform();
    play.Place(g.Position() - g.Forward() * 0.9f, 0);
    ASSERT_TRUE(play.WaitUntil([&] { return play.States()._canTakeDown; }, 1.0));
    play.Input().takeingDownEnemy();
    ASSERT_TRUE(near._enemyDeath);
    ASSERT_TRUE(play.WaitUntil([&] { return play.States()._takingDown; }, 1.0));
    ASSERT_TRUE(play.WaitUntil([&] { return !play.States()._takingDown; }, 5.0));
    play.Click("Canvas/GameplayButtons/CrouchButton");

    // Set-up: the player pressed against the leaf of the closed door, where its lock screen
    // opens.
    const engine::Vec3 door = play.Find("Door 1")->GetTransform().Position();
    play.Place({door.x, 0, door.z - 0.42f});
    ASSERT_TRUE(play.WaitUntil([&] { return play.Manager()._pickingLock; }, 1.0));
    const float health = play.Health()._currentHealth;
    const engine::Vec3 at = play.Player().GetTransform().Position();

    // The two guards beyond the door come as close as the leaf lets them, and strike.
    Enemy& a = play.Guard("Guard 2");
    Enemy& b = play.Guard("Guard 3");
    a._localAlertStatus = b._localAlertStatus = true;
    float closest = 1e9f;
    play.WaitUntil(
        [&] {
            closest = std::min(
                {closest, Flat(a.GetTransform().Position(), at), Flat(b.GetTransform().Position(), at)});
            return false;
        },
        10.0);
    EXPECT_LT(closest, a._fightingDistance) << "a guard stands within reach, across the leaf";
    EXPECT_GT(a.GetTransform().Position().z, door.z);
    EXPECT_FLOAT_EQ(play.Health()._currentHealth, health) << "no blow goes through the door";
    EXPECT_FALSE(play.Manager()._gameDecision);
}

}  // namespace
}  // namespace playtest
