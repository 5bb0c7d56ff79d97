// Two levels in a row played for real: level 1 won by a take-down, Next back to the menu with
// level selection open, level 2 picked there and won, the second guard beaten with the bat.

#include "tests/content/playtest/Playthrough.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scenes.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "game/level/EnemyManager.h"
#include "game/level/Gamemanager.h"
#include "game/player/InputHandler.h"
#include "game/player/PlayerHealthManager.h"
#include "game/player/PlayerWeaponManager.h"
#include "game/player/StateManager.h"
#include "game/security/Enemy.h"

#include <gtest/gtest.h>

namespace playtest {
namespace {

// Crouched up behind a standing guard along `via`, then the take-down.
void SneakAndTakeDown(Playthrough& play, Enemy& guard, std::vector<engine::Vec3> via) {
    // The button toggles, as the later click to stand up shows, so it is pressed only when the
    // player isn't crouching yet.
    if (!play.States()._crouching) play.Click("Canvas/GameplayButtons/CrouchButton");
    const engine::Transform& g = guard.GetTransform();
    // The last stop is 0.9 behind the guard's back: for a guard at (0, 0, 5) facing +z it is (0,
    // 0, 4.1).
    via.push_back(g.Position() - g.Forward() * 0.9f);
    // A walk may end early once the take-down becomes possible, without reaching its point, so
    // either outcome counts as success.
    for (const engine::Vec3& point : via)
        ASSERT_TRUE(play.WalkTo(point, 0.3f, 20, [&] { return play.States()._canTakeDown; }) ||
                    play.States()._canTakeDown);
    // The take-down has to come from an unnoticed approach, so being seen on the way fails the
    // test here.
    ASSERT_FALSE(guard._playerInSight);
    ASSERT_TRUE(play.WaitUntil([&] { return play.States()._canTakeDown; }, 1.0));
    play.Input().takeingDownEnemy();
    ASSERT_TRUE(guard._enemyDeath);
}

TEST(Campaign, LevelOneThenLevelTwoPickedFromTheMenu) {
    Playthrough play(0);
    // No detour is needed in this level; the only stop is the one behind the guard.
    SneakAndTakeDown(play, play.Guard("Guard 1"), {});
    ASSERT_TRUE(play.WaitUntil([&] { return play.Shown("Canvas/NotificationDialog"); }, 6.0));
    play.Click("Canvas/NotificationDialog/OKButton");
    play.Wait(0.5);
    ASSERT_TRUE(play.Logged("Win Level_0"));
    play.Click("Canvas/WinDialog/RewardPrompt/NoThanksButton");
    play.Click("Canvas/WinDialog/NextButton");
    ASSERT_TRUE(play.WaitUntil([&] { return play.Ctx().scenes->ActiveSceneName() == "MainMenu"; }, 5.0));
    play.Wait(0.5);
    ASSERT_TRUE(play.Shown("MainMenu/LevelSelection")) << "Next opens level selection";
    play.Click("MainMenu/LevelSelection/Level2");
    play.EnterLevel();

    // LevelNo counts from zero, so the button named Level2 starts number 1, and the log lines use
    // the same count.
    EXPECT_EQ(play.Manager().LevelNo, 1);
    EXPECT_TRUE(play.Logged("Start_Level_1"));
    EXPECT_EQ(play.Label("Canvas/GUI/KillCount"), "0/2");
    // The alarm flag is static and outlives the level's objects, so a value left from level 1
    // would show up here.
    EXPECT_FALSE(Gamemanager::_alarmStatus);
    EXPECT_FLOAT_EQ(play.Health()._currentHealth, 100);
    EXPECT_FALSE(play.States()._crouching) << "a new level starts standing";

    // Guard 1 keeps its post on the left: round the crate, up behind it.
    SneakAndTakeDown(play, play.Guard("Guard 1"), {{-4, 0, -6}, {-5, 0, 2.5f}});
    // The count is waited for, as it doesn't have to rise at the moment of the take-down.
    ASSERT_TRUE(play.WaitUntil([&] { return play.Counter()->_currentKillCount == 1; }, 6.0));
    EXPECT_EQ(play.Label("Canvas/GUI/KillCount"), "1/2");

    // Guard 2 patrols the right half: the player stands up, takes the bat and lets it come.
    Enemy& second = play.Guard("Guard 2");
    // The player is still crouched from the take-down, so this click stands them up.
    play.Click("Canvas/GameplayButtons/CrouchButton");
    // At most three switches, stopping as soon as the bat's button is shown; the assertion after
    // the loop catches the case where it never is.
    for (int i = 0; i < 3 && !play.Shown("Canvas/GameplayButtons/BatButton"); ++i)
        play.Click("Canvas/GameplayButtons/SwitchWeaponButton");
    ASSERT_TRUE(play.Shown("Canvas/GameplayButtons/BatButton"));
    ASSERT_TRUE(play.WalkTo({1, 0, 1}, 0.4f, 8, [&] { return second._playerInSight; }));
    ASSERT_TRUE(play.WaitUntil([&] { return second._playerInSight; }, 15.0))
        << "the patrol notices the player";
    // Swinging starts once the guard has closed to within its own fighting distance, so the player
    // needn't walk to it.
    ASSERT_TRUE(play.WaitUntil(
        [&] {
            return engine::Distance(second.GetTransform().Position(),
                                    play.Player().GetTransform().Position()) < second._fightingDistance;
        },
        8.0));
    // The cap of 20 swings, half a second apart, gives the fight about ten seconds and keeps a
    // guard that won't fall from hanging the test.
    for (int i = 0; i < 20 && !second._enemyDeath; ++i) {
        play.Click("Canvas/GameplayButtons/BatButton");
        play.Wait(0.5);
    }
    ASSERT_TRUE(second._enemyDeath);
    ASSERT_TRUE(play.WaitUntil([&] { return play.Shown("Canvas/NotificationDialog"); }, 6.0));
    // Read before OK is clicked, because the reward is paid after that click. Only the difference
    // is checked, so coins earned in level 1 don't matter: 300 before must become 550.
    const int coins = play.Ctx().prefs->GetInt("PlayerCoins", 0);
    play.Click("Canvas/NotificationDialog/OKButton");
    play.Wait(0.5);
    EXPECT_TRUE(play.Logged("Win Level_1"));
    EXPECT_EQ(play.Ctx().prefs->GetInt("PlayerCoins", 0), coins + 250);
    // The two stored numbers count differently: after winning levels 0 and 1, "Level" holds 2 as
    // the next index, while "Unlock Levels", read with a default of 1, has reached 3.
    EXPECT_EQ(play.Ctx().prefs->GetInt("Level", 0), 2);
    EXPECT_EQ(play.Ctx().prefs->GetInt("Unlock Levels", 1), 3);
}

}  // namespace
}  // namespace playtest
