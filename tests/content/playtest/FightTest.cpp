// Fighting in level 1 played for real: a guard that has come up to the player and stands in
// reach is beaten down with the bat or the fists through the attack button, dies and counts.

#include "tests/content/playtest/Playthrough.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/level/EnemyManager.h"
#include "game/level/Gamemanager.h"
#include "game/player/PlayerHealthManager.h"
#include "game/player/PlayerWeaponManager.h"
#include "game/player/StateManager.h"
#include "game/security/Enemy.h"

#include <gtest/gtest.h>

#include <string>

namespace playtest {
namespace {

// The guard hears the running player and comes up to him; he waits for it to stand in reach.
void LetTheGuardComeUp(Playthrough& play, Enemy& guard) {
    play.Steer({0, 0, 1});
    ASSERT_TRUE(play.WaitUntil([&] { return guard._playerInSight; }, 6.0));
    play.Stop();
    ASSERT_TRUE(play.WaitUntil(
        [&] {
            return engine::Distance(guard.GetTransform().Position(),
                                    play.Player().GetTransform().Position()) < guard._fightingDistance;
        },
        6.0));
    play.Wait(0.3);
}

// Presses the attack button on screen every half second until the guard is dead.
int BeatDown(Playthrough& play, Enemy& guard, const std::string& button, double maxSeconds) {
    int presses = 0;
    for (double t = 0; t < maxSeconds && !guard._enemyDeath; t += 0.5) {
        play.Click(button);
        ++presses;
        play.Wait(0.5);
    }
    return presses;
}

struct FightCase {
    const char* name;
    WeaponType weapon;
    const char* button;
};

class Fight : public ::testing::TestWithParam<FightCase> {};

TEST_P(Fight, AGuardStandingInReachIsBeatenDownAndCounted) {
    const FightCase& c = GetParam();
    Playthrough play(0);
    Enemy& guard = play.Guard("Guard 1");
    // The switch button toggles bat and fists until the wanted weapon is in hand with its
    // attack button on screen.
    const std::string button = std::string("Canvas/GameplayButtons/") + c.button;
    auto ready = [&] {
        return PlayerWeaponManager::_instance.Get()->_playerWeaponType == c.weapon && play.Shown(button);
    };
    for (int i = 0; i < 3 && !ready(); ++i) play.Click("Canvas/GameplayButtons/SwitchWeaponButton");
    ASSERT_TRUE(ready());
    LetTheGuardComeUp(play, guard);
    const float health = guard._enemyHealth;

    BeatDown(play, guard, button, 12.0);
    EXPECT_TRUE(guard._enemyDeath) << "from " << health << " health the guard has " << guard._enemyHealth;
    EXPECT_GT(play.Health()._currentHealth, 0);
    ASSERT_TRUE(play.WaitUntil([&] { return play.Counter()->_currentKillCount == 1; }, 5.5));
    EXPECT_TRUE(play.Shown("Canvas/NotificationDialog"));
}

INSTANTIATE_TEST_SUITE_P(Weapons, Fight,
                         ::testing::Values(FightCase{"bat", WeaponType::Bat, "BatButton"},
                                           FightCase{"fists", WeaponType::Fist, "PunchButton"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace playtest
