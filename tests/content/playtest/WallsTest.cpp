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
#include "game/security/PoliceCar.h"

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

TEST(Walls, ThePoliceCarDoesNotSeeACrouchedPlayerBehindAWall) {
    Playthrough play(14);
    PoliceCar& car = *play.Find("Police Car 1")->GetComponent<PoliceCar>();
    // Set-up: crouched, just north of Wall 6, where the car's cone reaches over the wall as it
    // drives up its east side.
    play.Click("Canvas/GameplayButtons/CrouchButton");
    play.Place({10, 0, 11});
    ASSERT_TRUE(play.WaitUntil(
        [&] { return car.GetTransform().Position().z > 4.5f || car._localEnemySighted; }, 12.0))
        << "the car drives up the east side";
    EXPECT_FALSE(car._localEnemySighted) << "the wall hides the player from the car";
    EXPECT_FALSE(Gamemanager::_alarmStatus);
}

// Only the player's body is the player: the reach in front of it does not count.
TEST(Walls, AGuardZoneNoticesThePlayersBodyNotItsReach) {
    Playthrough play(0);
    Enemy& guard = play.Guard("Guard 1");
    // Set-up: facing the zone, the body a few centimetres short of it (the zone starts at z -3.5).
    play.Place({0, 0, -3.85f}, 0);
    play.Wait(0.5);
    EXPECT_FALSE(guard._playerInDomain) << "the reach alone is inside";
    ASSERT_TRUE(play.WalkTo({0, 0, -3.0f}, 0.1f, 3.0));
    play.Wait(0.1);
    EXPECT_TRUE(guard._playerInDomain);
}

}  // namespace
}  // namespace playtest
