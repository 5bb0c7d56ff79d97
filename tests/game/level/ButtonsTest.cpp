/*
 * Calls the level's button handlers directly, as a press would, and checks what follows: dialogs,
 * time scale, clicks, events, ad requests, prefs and scene loads. Play() takes the level past its
 * objective dialog and sets the baselines, so a test sees just what its own presses cause. The
 * first test does those steps itself, because the objective button is its subject. Handlers only
 * request a scene change, which is applied in a later frame, so such tests run the engine on
 * before they look at the new scene.
 */
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIButton.h"
#include "game/level/Gamemanager.h"
#include "game/player/PlayerWeaponManager.h"
#include "game/player/StateManager.h"
#include "tests/game/level/LevelFixture.h"

#include <gtest/gtest.h>

namespace leveltest {
namespace {

using Strings = std::vector<std::string>;

// A level in play at index 3, events and log lines cleared.
class ButtonsTest : public LevelFixture {
protected:
    // The objective has to be confirmed first, because the level stands still behind it. That
    // press sends Start_Level_3 and plays a click, hence the clearing. The click baseline is read
    // last, so it matches whatever count the clears leave behind.
    void Play() {
        prefs().SetInt("SelectedLevel", 3);
        StartLevel();
        scene.manager->OnObjectiveOK();
        ClearEvents();
        log.Clear();
        clicks = Plays(kClickClip);
    }
    // Counts clicks since Play(); without Play() the baseline is 0 and all clicks count.
    int NewClicks() const { return Plays(kClickClip) - clicks; }
    int clicks = 0;
};

// Dialog buttons

TEST_F(ButtonsTest, ObjectiveOkStartsTheLevel) {
    prefs().SetInt("SelectedLevel", 3);
    StartLevel();
    // Starts away from the expected 0.6, so that the value checked below can only come from the
    // press.
    scene.music->volume = 0.2f;
    scene.manager->OnObjectiveOK();
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_EQ(Plays(kClickClip), 1);
    EXPECT_FALSE(Visible(scene.dialogs[3]));
    EXPECT_TRUE(Visible(scene.gameplaybutton));
    EXPECT_TRUE(Visible(scene.gui));
    EXPECT_EQ(Events(), Strings{"Start_Level_3"});
    EXPECT_FLOAT_EQ(scene.music->volume, 0.6f);
}

TEST_F(ButtonsTest, PauseAsksForAnInterstitialAndStopsTheGame) {
    Play();
    scene.manager->OnPause();
    EXPECT_EQ(AdRequests("ShowInterstitial"), 1);
    EXPECT_EQ(Events(), Strings{"Pause_Level_3"});
    EXPECT_EQ(NewClicks(), 1);
    EXPECT_FALSE(Visible(scene.gameplaybutton));
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_TRUE(Visible(scene.dialogs[0]));

    // Resuming undoes the pause and clicks again, but sends no event: the list below still holds
    // just the pause.
    scene.manager->OnResume();
    EXPECT_EQ(NewClicks(), 2);
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_TRUE(Visible(scene.gameplaybutton));
    EXPECT_FALSE(Visible(scene.dialogs[0]));
    EXPECT_EQ(Events(), Strings{"Pause_Level_3"});
}

TEST_F(ButtonsTest, RestartReloadsTheGameplaySceneInTheBackground) {
    Play();
    // Restart is reached from the loss dialog, so there is a decision to take back and a dialog to
    // hide. The loss sends its own event, which is cleared.
    scene.manager->OnGameDecision(GameStates::Lose);
    ClearEvents();
    // Names the manager that takes the press, since scene.manager is used for the reloaded level
    // further down.
    auto* before = scene.manager;
    const int loads = sceneLoads;

    before->OnRestart();
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_EQ(Events(), Strings{"Restart_Level_3"});
    EXPECT_FALSE(before->_gameDecision);
    EXPECT_EQ(NewClicks(), 1);
    EXPECT_TRUE(Visible(scene.gameplaybutton));
    EXPECT_FALSE(Visible(scene.dialogs[2]));
    // The press resets the old level at once but only queues the load, so the old manager can
    // still be read here.
    EXPECT_TRUE(ctx().scenes->LoadPending());

    ASSERT_TRUE(engine_->RunUntil([&] { return sceneLoads > loads; }, 1.0));
    EXPECT_EQ(ctx().scenes->ActiveSceneName(), "01");
    EXPECT_EQ(scene.manager->LevelNo, 3);
    EXPECT_FALSE(scene.manager->_gameDecision);
}

TEST_F(ButtonsTest, ARestartAfterACountdownLossDecidesNothingMoreWhileTheSceneLoads) {
    // The countdown loses below one second, so with a limit of 2 the loss comes after little more
    // than one second of play, well within the 1.5 run here.
    levels[3].timeLimit = 2;
    Play();
    RunSeconds(1.5);
    ASSERT_TRUE(scene.manager->_gameDecision);
    ClearEvents();
    log.Clear();
    const int loads = sceneLoads;
    // Restarting takes the decision back and sets the time scale to 1 while the old scene still
    // runs. If its spent countdown could decide again in those frames, a second loss event and
    // another interstitial would show up below.
    scene.manager->OnRestart();
    ASSERT_TRUE(engine_->RunUntil([&] { return sceneLoads > loads; }, 1.0));
    EXPECT_EQ(Events(), Strings{"Restart_Level_3"});
    EXPECT_EQ(AdRequests("ShowInterstitial"), 0);
}

TEST_F(ButtonsTest, MainMenuLeavesWithoutTheNextLevelRequest) {
    Play();
    scene.manager->OnGameDecision(GameStates::Lose);
    scene.manager->OnMainMenu();
    EXPECT_EQ(timeScale(), 1.0f);
    // The default of -1 tells a written 0 from a key that was never written. OnNext() writes 1 to
    // the same key.
    EXPECT_EQ(prefs().GetInt("justads", -1), 0);
    EXPECT_EQ(NewClicks(), 1);
    EXPECT_FALSE(Gamemanager::_nextLevel);
    ASSERT_TRUE(engine_->RunUntil([&] { return ctx().scenes->ActiveSceneName() == "MainMenu"; }, 1.0));
    // The static instance must not outlive its scene, or code in the menu would find a level
    // manager that is gone.
    EXPECT_EQ(Gamemanager::_gameManagerInstance.Get(), nullptr);
}

TEST_F(ButtonsTest, NextAsksTheMenuForLevelSelection) {
    Play();
    scene.manager->OnGameDecision(GameStates::Win);
    ClearEvents();
    scene.manager->OnNext();
    EXPECT_EQ(Events(), Strings{"Next_Level_3"});
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_TRUE(Visible(scene.gameplaybutton));
    EXPECT_EQ(prefs().GetInt("justads", -1), 1);
    EXPECT_EQ(NewClicks(), 1);
    // The flag is static, so it can carry the request across the scene change to the menu.
    EXPECT_TRUE(Gamemanager::_nextLevel);
    ASSERT_TRUE(engine_->RunUntil([&] { return ctx().scenes->ActiveSceneName() == "MainMenu"; }, 1.0));
    EXPECT_TRUE(Gamemanager::_nextLevel);  // cleared by the menu, not by leaving
}

TEST_F(ButtonsTest, ANotificationPausesAndHidesTheDisplay) {
    Play();
    // Makes this a plain notification. The next test leaves the flag as set-up delivers it, and
    // there the same button wins the level.
    scene.manager->sendWinMessage = false;
    scene.manager->displayNotificaitonDialog("Find the key");
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_EQ(scene.notificationText->text, "Find the key");
    EXPECT_TRUE(Visible(scene.dialogs[4]));
    EXPECT_FALSE(Visible(scene.gui));

    scene.manager->OnNotificationOK();
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_EQ(NewClicks(), 1);
    EXPECT_FALSE(Visible(scene.dialogs[4]));
    EXPECT_TRUE(Visible(scene.gameplaybutton));
    EXPECT_TRUE(Visible(scene.gui));
    EXPECT_FALSE(scene.manager->_gameDecision);
    EXPECT_EQ(Events(), Strings{});
}

TEST_F(ButtonsTest, AWinningNotificationDecidesOnOk) {
    Play();
    scene.manager->displayNotificaitonDialog("All guards down");
    // What remains is the state of the win, not of resumed play: time stands still again and the
    // gameplay buttons stay hidden behind the win dialog.
    scene.manager->OnNotificationOK();
    EXPECT_TRUE(scene.manager->_gameDecision);
    EXPECT_EQ(Events(), Strings{"Win Level_3"});
    EXPECT_TRUE(Visible(scene.dialogs[1]));
    EXPECT_FALSE(Visible(scene.gui));
    EXPECT_FALSE(Visible(scene.gameplaybutton));
    EXPECT_EQ(timeScale(), 0.0f);
}

// Rewards

TEST_F(ButtonsTest, RewardButtonsAskForARewardedAdAndGrantNothingWithoutTheReward) {
    Play();
    // Read before the presses, so the test holds for whatever progress the level starts with.
    const int level = prefs().GetInt("Level");
    scene.manager->SkipLevel();
    scene.manager->Grant1000Reward();
    // Gives a grant that came some frames after the request the time to show.
    RunSeconds(1);
    EXPECT_EQ(AdRequests("ShowRewarded"), 2);
    EXPECT_EQ(prefs().GetInt("Level"), level);
    EXPECT_EQ(prefs().GetInt("PlayerCoins"), 0);
    EXPECT_FALSE(scene.manager->_gameDecision);
    EXPECT_EQ(Events(), Strings{});
}

TEST_F(ButtonsTest, ASkipWhileUndecidedRaisesBothCountersOnceAndReloadsTheSameLevel) {
    // Level 3 (index) is the highest reached: the win raises the counters, and the skip's own
    // pass, now on a level below the highest, raises nothing more.
    prefs().SetInt("Level", 3);
    // Kept one above "Level", the relation that a win on the highest level preserves: 3 and 4
    // become 4 and 5.
    prefs().SetInt("Unlock Levels", 4);
    Play();
    const int loads = sceneLoads;
    scene.manager->OnSkipLevelReward();
    EXPECT_EQ(prefs().GetInt("Level"), 4);
    EXPECT_EQ(prefs().GetInt("Unlock Levels"), 5);
    // The 250 is the pay for the win; the skip adds no coins of its own.
    EXPECT_EQ(prefs().GetInt("PlayerCoins"), 250);
    EXPECT_EQ(Events(), (Strings{"Win Level_3", "Skip_Level_3"}));
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_FALSE(Visible(scene.gameplaybutton));

    Frames(1);  // an immediate load, applied at the next frame
    EXPECT_EQ(sceneLoads, loads + 1);
    // The selection stays at 3 although "Level" is now 4, so the reload plays the same level
    // again.
    EXPECT_EQ(prefs().GetInt("SelectedLevel"), 3);
    EXPECT_EQ(scene.manager->LevelNo, 3);
}

TEST_F(ButtonsTest, ASkipAfterALossRaisesTheCountersOnceAndPaysNothing) {
    // Level 3 (index) is the highest reached.
    prefs().SetInt("Level", 3);
    prefs().SetInt("Unlock Levels", 4);
    Play();
    // With the loss already decided, the skip cannot win the level: no 250 coins and no win event.
    // The counters are raised by the skip's own pass, 3 to 4 and 4 to 5.
    scene.manager->OnGameDecision(GameStates::Lose);
    ClearEvents();
    scene.manager->OnSkipLevelReward();
    EXPECT_EQ(prefs().GetInt("Level"), 4);
    EXPECT_EQ(prefs().GetInt("Unlock Levels"), 5);
    EXPECT_EQ(prefs().GetInt("PlayerCoins"), 0);
    EXPECT_EQ(Events(), Strings{"Skip_Level_3"});
}

TEST_F(ButtonsTest, TheCoinRewardPaysAThousandAndTouchesNothingElse) {
    // A balance other than zero shows that the reward is added, 5 + 1000, and does not replace the
    // coins.
    prefs().SetInt("PlayerCoins", 5);
    Play();
    scene.manager->OnCoinsReward();
    EXPECT_EQ(prefs().GetInt("PlayerCoins"), 1005);
    EXPECT_EQ(Events(), Strings{"Coins_Reward"});
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_FALSE(scene.manager->_gameDecision);
    EXPECT_TRUE(Visible(scene.gameplaybutton));
}

// Player buttons

TEST_F(ButtonsTest, TheWeaponSwitchTogglesBatAndFist) {
    Play();
    // The checks read the fixture's object, so it has to be the one behind the static instance.
    ASSERT_EQ(PlayerWeaponManager::_instance.Get(), scene.weapons);
    auto* bat = scene.weapons->_playerArsnel[0];
    ASSERT_TRUE(scene.states->_batEquipped);

    // Two presses make a full round. Weapon type, state flags, attack buttons and the bat object
    // have to change together, or the player would see one weapon and use another.
    scene.manager->OnSwitchWeapon();
    EXPECT_EQ(scene.weapons->_playerWeaponType, WeaponType::Fist);
    EXPECT_TRUE(scene.states->_fistEquipped);
    EXPECT_FALSE(scene.states->_batEquipped);
    EXPECT_FALSE(Visible(scene.batButton));
    EXPECT_TRUE(Visible(scene.punchButton));
    EXPECT_FALSE(Visible(bat));

    scene.manager->OnSwitchWeapon();
    EXPECT_EQ(scene.weapons->_playerWeaponType, WeaponType::Bat);
    EXPECT_TRUE(scene.states->_batEquipped);
    EXPECT_TRUE(Visible(scene.batButton));
    EXPECT_FALSE(Visible(scene.punchButton));
    EXPECT_TRUE(Visible(bat));
    EXPECT_EQ(NewClicks(), 2);
}

TEST_F(ButtonsTest, TheWeaponSwitchTurnsTheGunIntoTheBat) {
    Play();
    // The gun is not part of the bat and fist round; a press from it leads to the bat.
    scene.weapons->_playerWeaponType = WeaponType::Gun;
    scene.manager->OnSwitchWeapon();
    EXPECT_EQ(scene.weapons->_playerWeaponType, WeaponType::Bat);
    EXPECT_TRUE(scene.states->_batEquipped);
    EXPECT_FALSE(scene.states->_gunEquipped);
}

TEST_F(ButtonsTest, CrouchAndRunToggleThePlayerState) {
    Play();
    ASSERT_EQ(StateManager::_instance.Get(), scene.states);
    scene.manager->OnCrouching();
    EXPECT_TRUE(scene.states->_crouching);
    // The button's tint shows the state: red while crouched, white while standing.
    EXPECT_EQ(scene.crouchButton->defaultColor, (engine::Color{1, 0, 0, 1}));
    scene.manager->OnCrouching();
    EXPECT_FALSE(scene.states->_crouching);
    EXPECT_EQ(scene.crouchButton->defaultColor, (engine::Color{1, 1, 1, 1}));

    // The flag behind the run button is _walk: the first press sets it and the second clears it.
    scene.manager->OnRunning();
    EXPECT_TRUE(scene.states->_walk);
    scene.manager->OnRunning();
    EXPECT_FALSE(scene.states->_walk);
    EXPECT_EQ(NewClicks(), 4);
}

TEST_F(ButtonsTest, TheAttackButtonFiresTheCurrentWeaponsAttack) {
    Play();
    scene.manager->OnWeapon();
    EXPECT_TRUE(scene.animator->GetBool("Bat Combo"));
    EXPECT_FALSE(scene.animator->GetBool("Punch Combo"));
    // A trigger that stayed set would make the checks at the end fail, so each one is reset after
    // it is seen.
    scene.animator->ResetTrigger("Bat Combo");

    scene.manager->OnSwitchWeapon();
    scene.manager->OnWeapon();
    EXPECT_TRUE(scene.animator->GetBool("Punch Combo"));
    scene.animator->ResetTrigger("Punch Combo");

    // Nothing while crouched, or with the gun.
    scene.states->_crouching = true;
    scene.manager->OnWeapon();
    scene.states->_crouching = false;
    // Crouching was lifted just before, so the gun alone has to hold the attack back.
    scene.weapons->stateSetup(WeaponType::Gun);
    scene.manager->OnWeapon();
    EXPECT_FALSE(scene.animator->GetBool("Bat Combo"));
    EXPECT_FALSE(scene.animator->GetBool("Punch Combo"));
}

// Lock screens

TEST_F(ButtonsTest, ALockScreenSwitchesTheCameraMask) {
    Play();
    scene.manager->OnPickLocking();
    EXPECT_TRUE(scene.manager->_pickingLock);
    // The mask decides which layers the camera draws. Completing the lock has to restore the
    // normal one, or play would go on with the lock screen's view.
    EXPECT_EQ(scene.camera->cullingMask.value, kLockMask);
    scene.manager->OnPickLockingComplete();
    EXPECT_FALSE(scene.manager->_pickingLock);
    EXPECT_EQ(scene.camera->cullingMask.value, kNormalMask);
}

}  // namespace
}  // namespace leveltest
