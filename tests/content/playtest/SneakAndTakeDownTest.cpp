// Level 1 played for real: sneaking up behind the guard and taking it down wins the level;
// running in gets the player heard, chased and beaten, and health reaching 0 loses it.

#include "tests/content/playtest/Playthrough.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "game/level/EnemyManager.h"
#include "game/level/Gamemanager.h"
#include "game/player/InputHandler.h"
#include "game/player/PlayerHealthManager.h"
#include "game/player/StateManager.h"
#include "game/security/Enemy.h"

#include <gtest/gtest.h>

namespace playtest {
namespace {

TEST(SneakAndTakeDown, LevelOneGuardTakenDownFromBehindWinsTheLevel) {
    Playthrough play(0);
    Enemy& guard = play.Guard("Guard 1");
    EXPECT_EQ(play.Label("Canvas/GUI/KillCount"), "0/1");

    play.Click("Canvas/GameplayButtons/CrouchButton");
    ASSERT_TRUE(play.States()._crouching);
    // Up behind the guard: its back, at the take-down distance.
    const engine::Transform& g = guard.GetTransform();
    const engine::Vec3 behind = g.Position() - g.Forward() * 0.9f;
    const bool reached = play.WalkTo(behind, 0.3f, 20, [&] { return play.States()._canTakeDown; });
    EXPECT_TRUE(reached);
    EXPECT_FALSE(guard._playerInSight) << "a crouched player behind the guard is neither seen nor heard";
    ASSERT_TRUE(play.WaitUntil([&] { return play.Shown("Canvas/GameplayButtons/TakeDownButton"); }, 1.0))
        << "the take-down button shows behind the guard";

    // The button's action.
    play.Input().takeingDownEnemy();
    EXPECT_TRUE(guard._enemyDeath);
    play.Wait(5.5);
    EXPECT_FALSE(guard.GetGameObject().ActiveSelf()) << "the guard is gone 5 s later";
    EXPECT_EQ(play.Counter()->_currentKillCount, 1);
    // The display is hidden under the notification; its text has counted the kill.
    EXPECT_EQ(play.Manager()._enemiesKillCount->text, "1/1");
    ASSERT_TRUE(play.Shown("Canvas/NotificationDialog"));

    const int coins = play.Ctx().prefs->GetInt("PlayerCoins", 0);
    play.Click("Canvas/NotificationDialog/OKButton");
    play.Wait(0.5);
    EXPECT_TRUE(play.Logged("Win Level_0"));
    EXPECT_TRUE(play.Shown("Canvas/WinDialog"));
    EXPECT_EQ(play.Ctx().prefs->GetInt("PlayerCoins", 0), coins + 250);
    EXPECT_EQ(play.Ctx().prefs->GetInt("Level", 0), 1);
    EXPECT_EQ(play.Ctx().prefs->GetInt("Unlock Levels", 1), 2);
}

TEST(SneakAndTakeDown, ARunningPlayerIsHeardChasedAndBeatenUntilTheLevelIsLost) {
    Playthrough play(0);
    Enemy& guard = play.Guard("Guard 1");
    // Running toward the guard's back: heard as soon as the meter passes the threshold.
    play.Steer({0, 0, 1});
    ASSERT_TRUE(play.WaitUntil([&] { return guard._playerInSight; }, 6.0)) << "a running player is heard";
    play.Stop();
    EXPECT_FALSE(play.States()._canTakeDown) << "no take-down for a guard that has noticed the player";
    // It runs up and hits.
    ASSERT_TRUE(play.WaitUntil([&] { return play.Health()._currentHealth < 100; }, 6.0)) << "the guard hits";
    const float afterFirst = play.Health()._currentHealth;
    EXPECT_FLOAT_EQ(afterFirst, 100 - guard._enemyPunchDemage);
    EXPECT_LT(engine::Distance(guard.GetTransform().Position(), play.Player().GetTransform().Position()),
              guard._fightingDistance + 0.1f);
    // A beating down to nothing, a blow every few seconds (set-up: most of it already taken).
    play.Health()._currentHealth = guard._enemyPunchDemage * 2;
    ASSERT_TRUE(play.WaitUntil([&] { return play.Manager()._gameDecision; }, 8.0));
    EXPECT_FLOAT_EQ(play.Health()._currentHealth, 0);
    EXPECT_TRUE(play.Logged("Lose Level_0"));
    EXPECT_FALSE(play.Logged("Win Level_0"));
    EXPECT_TRUE(play.Shown("Canvas/LoseDialog"));
    EXPECT_FALSE(play.Shown("Canvas/GameplayButtons"));
}

}  // namespace
}  // namespace playtest
