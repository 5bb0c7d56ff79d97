/*
 * Checks the level manager through a whole level: set-up, countdown, win and loss, alarm, timed
 * interstitial and the cost of a frame. Prefs, level records and the remote ad value are written
 * before StartLevel(), which reads them. The level then stands at time scale 0 until
 * OnObjectiveOK(); tests use the standstill to check exact values and confirm the objective when
 * time has to pass. Countdown, alarm and direct calls all end in the same decision, and only the
 * first one counts.
 */
#include "game/level/Gamemanager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/Text.h"
#include "monetization/core/GameplayAdTimer.h"
#include "tests/game/level/AllocationCounter.h"
#include "tests/game/level/LevelFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace leveltest {
namespace {

using Strings = std::vector<std::string>;

// Set-up

TEST_F(LevelFixture, SetUpPlacesThePlayerShowsTheObjectiveAndLoadsTheContent) {
    int contentBuilds = 0;
    levels[4].start = {3, 0, -7};
    levels[4].mapMarkScale = {2, 2, 2};
    levels[4].timeLimit = 95;
    // Captures the local counter by reference, which is fine because the content is built within
    // StartLevel(). The count below shows it is built exactly once.
    levels[4].content = [&](engine::Context&, engine::GameObject&) { ++contentBuilds; };
    prefs().SetInt("SelectedLevel", 4);
    StartLevel();

    auto& m = *scene.manager;
    EXPECT_EQ(Gamemanager::_gameManagerInstance.Get(), &m);
    EXPECT_EQ(m.LevelNo, 4);
    EXPECT_EQ(prefs().GetInt("FirstSession"), 1);
    EXPECT_EQ(Gamemanager::_playerTransform.Get(), &scene.player->GetTransform());
    EXPECT_EQ(scene.player->GetTransform().Position(), (engine::Vec3{3, 0, -7}));
    EXPECT_NEAR(scene.player->GetTransform().EulerAnglesWorld().y, 40.0f, 1e-3f);
    EXPECT_EQ(scene.mapMark->LocalScale(), (engine::Vec3{2, 2, 2}));
    EXPECT_EQ(contentBuilds, 1);
    // The loading frame still ran at the menu's time scale, so one frame is already counted.
    EXPECT_NEAR(m._timer, 95.0f, 0.02f);
    // Just under 95 seconds are left, and the display cuts off the fraction instead of rounding,
    // so 94.98 reads as 094.
    EXPECT_EQ(scene.countdown->text, "094");

    // The objective is up and the game stands still behind it.
    EXPECT_TRUE(Visible(scene.dialogs[3]));
    EXPECT_EQ(scene.objectiveText->text, "Escape 4");
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_FALSE(Visible(scene.gui));
    EXPECT_FALSE(Visible(scene.gameplaybutton));

    // After creation: the click source, the main camera, the remote ad timer.
    ASSERT_NE(m._uiAudioSource, nullptr);
    // The click source sits on the manager's own object.
    EXPECT_EQ(&m._uiAudioSource->GetGameObject(), &m.GetGameObject());
    EXPECT_EQ(m._mainCamera, scene.camera);
    EXPECT_FLOAT_EQ(prefs().GetFloat("AdTimer"), 30.0f);
}

TEST_F(LevelFixture, TheObjectiveSoundPlaysAfterAFifthOfASecondOfRealTime) {
    prefs().SetInt("SelectedLevel", 6);
    StartLevel();
    // The delay has to run on real time: at time scale 0 a scaled delay would never end. The
    // checks fall at 0.15 and 0.25 seconds, on either side of 0.2, and a second later to show that
    // the sound is not repeated.
    ASSERT_EQ(timeScale(), 0.0f);
    RunSeconds(0.15);
    EXPECT_EQ(Plays(ObjectiveClip(6)), 0);
    RunSeconds(0.1);
    EXPECT_EQ(Plays(ObjectiveClip(6)), 1);
    RunSeconds(1.0);
    EXPECT_EQ(Plays(ObjectiveClip(6)), 1);
}

// The level here is the progress stored under "Level", not the level being played.
struct NextButtonCase {
    int level;
    bool visible;
};

class NextButtonTest : public LevelFixture, public ::testing::WithParamInterface<NextButtonCase> {};

TEST_P(NextButtonTest, ShowsOnlyBelowLevel14) {
    prefs().SetInt("Level", GetParam().level);
    StartLevel();
    EXPECT_EQ(Visible(scene.nextButton), GetParam().visible);
}

// 13 and 14 are the two sides of the limit.
INSTANTIATE_TEST_SUITE_P(Levels, NextButtonTest,
                         ::testing::Values(NextButtonCase{0, true}, NextButtonCase{13, true},
                                           NextButtonCase{14, false}, NextButtonCase{16, false}));

TEST_F(LevelFixture, AnAlarmOfTheLastLevelIsClearedAtSetUp) {
    // The flag is static and so survives a scene change; without the reset a new level would begin
    // in alarm.
    Gamemanager::_alarmStatus = true;
    StartLevel();
    EXPECT_FALSE(Gamemanager::_alarmStatus);
}

TEST_F(LevelFixture, ASelectedLevelPastTheRecordsPlaysTheLastRecord) {
    // Index 14 is the last record. The odd limit of 77 proves that this record is the one played,
    // while LevelNo keeps the selected 20.
    levels[14].timeLimit = 77;
    prefs().SetInt("SelectedLevel", 20);
    StartLevel();
    EXPECT_EQ(scene.manager->LevelNo, 20);
    EXPECT_NEAR(scene.manager->_timer, 77.0f, 0.02f);
    EXPECT_TRUE(log.Contains("Gamemanager: \"SelectedLevel\" 20 has no level record"));
}

// Countdown

struct CountdownCase {
    float remaining;
    const char* text;
    bool lost;
};

class CountdownTest : public LevelFixture, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(CountdownTest, ShowsWholeSecondsAndLosesBelowOne) {
    StartLevel();
    // Time scale 0 behind the objective: the next frame shows exactly this remainder.
    scene.manager->_timer = GetParam().remaining;
    // One frame is enough, since the manager goes on updating its display and testing for the loss
    // at time scale 0.
    Frames(1);
    EXPECT_EQ(scene.countdown->text, GetParam().text);
    EXPECT_EQ(scene.manager->_gameDecision, GetParam().lost);
    EXPECT_EQ(Visible(scene.dialogs[2]), GetParam().lost);
    // The objective was never confirmed, so no start event comes before the loss.
    if (GetParam().lost) {
        EXPECT_EQ(Events(), Strings{"Lose Level_0"});
    }
}

// The loss begins strictly below 1: 1.0 still plays, 0.5 is lost. Fractions are cut, so 7.9 shows
// 007, and three digits are a minimum width, so 1000 keeps all four. The index in the case name
// keeps the two cases that show 000 apart.
INSTANTIATE_TEST_SUITE_P(
    Display, CountdownTest,
    ::testing::Values(CountdownCase{0.5f, "000", true}, CountdownCase{0.0f, "000", true},
                      CountdownCase{1.0f, "001", false}, CountdownCase{7.9f, "007", false},
                      CountdownCase{125.4f, "125", false}, CountdownCase{1000.0f, "1000", false}),
    [](const auto& info) { return "Case" + std::to_string(info.index) + "Shows" + info.param.text; });

TEST_F(LevelFixture, TheCountdownRunsInPlayAndLosesWhenItFallsBelowOneSecond) {
    levels[0].timeLimit = 3;
    StartLevel();
    scene.manager->OnObjectiveOK();
    // 3 - 1.5 leaves about 1.5, shown as 001. Another 0.6 leaves about 0.9, which shows 000 and
    // loses, although a fraction of a second remains.
    RunSeconds(1.5);
    EXPECT_EQ(scene.countdown->text, "001");
    EXPECT_FALSE(scene.manager->_gameDecision);
    RunSeconds(0.6);
    EXPECT_EQ(scene.countdown->text, "000");
    EXPECT_TRUE(scene.manager->_gameDecision);
    EXPECT_TRUE(Visible(scene.dialogs[2]));
    EXPECT_FALSE(Visible(scene.gameplaybutton));
    EXPECT_EQ(timeScale(), 0.0f);
}

TEST_F(LevelFixture, TheCountdownStandsStillWhileTheObjectiveIsUp) {
    StartLevel();
    // Compared with the value after set-up and not with the level's limit, because the loading
    // frame has already taken its part.
    const float before = scene.manager->_timer;
    RunSeconds(3);
    EXPECT_FLOAT_EQ(scene.manager->_timer, before);
}

TEST_F(LevelFixture, TheCountdownStandsStillWhileALockScreenIsOpen) {
    StartLevel();
    scene.manager->OnObjectiveOK();
    scene.manager->OnPickLocking();
    const float before = scene.manager->_timer;
    RunSeconds(3);
    EXPECT_FLOAT_EQ(scene.manager->_timer, before);
    scene.manager->OnPickLockingComplete();
    RunSeconds(1);
    // A second of play takes about 1 off; the margin of 0.1 allows for whole frames.
    EXPECT_LT(scene.manager->_timer, before - 0.9f);
}

TEST_F(LevelFixture, TheCountdownStandsStillAfterADecision) {
    StartLevel();
    scene.manager->OnObjectiveOK();
    scene.manager->OnGameDecision(GameStates::Win);
    const float before = scene.manager->_timer;
    // Time has to run here, or the standstill could come from the time scale instead of the
    // decision.
    ctx().time->SetTimeScale(1);  // even with the game running again
    RunSeconds(2);
    EXPECT_FLOAT_EQ(scene.manager->_timer, before);
}

// Decision

TEST_F(LevelFixture, AWinPaysCoinsRaisesProgressAndShowsTheWinDialog) {
    prefs().SetInt("SelectedLevel", 3);
    prefs().SetInt("PlayerCoins", 40);
    StartLevel();
    scene.manager->OnObjectiveOK();
    // Drops the start event, so the list below holds only what the win sends. Names are compared
    // exactly; win and loss have a space before "Level", the button events an underscore.
    ClearEvents();
    log.Clear();
    scene.manager->OnGameDecision(GameStates::Win);
    EXPECT_EQ(Events(), Strings{"Win Level_3"});
    EXPECT_EQ(AdRequests("ShowInterstitial"), 1);
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_TRUE(Visible(scene.dialogs[1]));
    EXPECT_FALSE(Visible(scene.dialogs[2]));
    EXPECT_FALSE(Visible(scene.gameplaybutton));
    // 40 coins from before plus 250 for the win.
    EXPECT_EQ(prefs().GetInt("PlayerCoins"), 290);
    EXPECT_TRUE(scene.manager->_gameDecision);
}

// The first three values are the prefs before the win, the last two the counters expected after
// it.
struct WinCase {
    int selected, level, unlocked;
    int expectLevel, expectUnlocked;
};

class WinRulesTest : public LevelFixture, public ::testing::WithParamInterface<WinCase> {};

TEST_P(WinRulesTest, RaisesTheCounters) {
    const auto& c = GetParam();
    prefs().SetInt("SelectedLevel", c.selected);
    prefs().SetInt("Level", c.level);
    prefs().SetInt("Unlock Levels", c.unlocked);
    StartLevel();
    // The objective is still up: a decision does not need the level to be in play.
    scene.manager->OnGameDecision(GameStates::Win);
    EXPECT_EQ(prefs().GetInt("Level"), c.expectLevel);
    EXPECT_EQ(prefs().GetInt("Unlock Levels"), c.expectUnlocked);
    // The pay does not depend on progress; the replay of level 2 earns the 250 as well.
    EXPECT_EQ(prefs().GetInt("PlayerCoins"), 250);
}

// Both counters rise by one only when the selected level equals the highest reached: 5 on 5 gives
// 6 and 7, while 2 on 5 changes nothing. The last record, 14, still raises them to 15 and 16, so
// neither is capped there.
INSTANTIATE_TEST_SUITE_P(Table, WinRulesTest,
                         ::testing::Values(WinCase{2, 5, 6, 5, 6} /* a replay opens nothing */,
                                           WinCase{5, 5, 6, 6, 7}, WinCase{0, 0, 1, 1, 2},
                                           WinCase{14, 14, 15, 15, 16}));

TEST_F(LevelFixture, ALossWritesNoProgress) {
    prefs().SetInt("Level", 5);
    prefs().SetInt("Unlock Levels", 6);
    prefs().SetInt("SelectedLevel", 3);
    StartLevel();
    scene.manager->OnGameDecision(GameStates::Lose);
    EXPECT_EQ(Events(), Strings{"Lose Level_3"});
    EXPECT_TRUE(Visible(scene.dialogs[2]));
    EXPECT_FALSE(Visible(scene.dialogs[1]));
    EXPECT_EQ(prefs().GetInt("Level"), 5);
    EXPECT_EQ(prefs().GetInt("Unlock Levels"), 6);
    EXPECT_EQ(prefs().GetInt("PlayerCoins"), 0);
}

TEST_F(LevelFixture, ASecondDecisionChangesNothing) {
    prefs().SetInt("SelectedLevel", 2);
    StartLevel();
    scene.manager->OnObjectiveOK();
    scene.manager->OnGameDecision(GameStates::Win);
    ClearEvents();
    log.Clear();
    // Read after the first win, which has already raised the counters; the later calls must not
    // raise them again.
    const int level = prefs().GetInt("Level");
    const int unlocked = prefs().GetInt("Unlock Levels");

    scene.manager->OnGameDecision(GameStates::Lose);
    scene.manager->OnGameDecision(GameStates::Win);
    ctx().time->SetTimeScale(1);
    // Below 1 and with time running, this value would lose an undecided level on the next frame.
    scene.manager->_timer = 0.2f;  // a countdown loss after the win
    RunSeconds(0.5);

    EXPECT_EQ(Events(), Strings{});
    EXPECT_EQ(AdRequests("ShowInterstitial"), 0);
    EXPECT_EQ(prefs().GetInt("PlayerCoins"), 250);
    EXPECT_EQ(prefs().GetInt("Level"), level);
    EXPECT_EQ(prefs().GetInt("Unlock Levels"), unlocked);
    EXPECT_TRUE(Visible(scene.dialogs[1]));
    EXPECT_FALSE(Visible(scene.dialogs[2]));
}

// Alarm

TEST_F(LevelFixture, ACameraAlarmInALevelThatLosesOnAlarmLosesTwoSecondsLater) {
    levels[0].alarmLose = true;
    StartLevel();
    scene.manager->OnObjectiveOK();
    // The loss takes both this argument and the level's alarmLose.
    scene.manager->setAlarm(true);
    // The checks at 1.9 and 2.1 seconds enclose the two-second delay. In between,
    // _alarmLoseMessage is set while the decision is still open.
    RunSeconds(1.9);
    EXPECT_FALSE(scene.manager->_gameDecision);
    EXPECT_TRUE(scene.manager->_alarmLoseMessage);
    RunSeconds(0.2);
    EXPECT_TRUE(scene.manager->_gameDecision);
    EXPECT_TRUE(Visible(scene.dialogs[2]));
    EXPECT_FALSE(Visible(scene.gameplaybutton));
    // The events were not cleared, so the start comes first. The exact list also shows that the
    // loss is sent only once.
    EXPECT_EQ(Events(), (Strings{"Start_Level_0", "Lose Level_0"}));
}

// In each case at least one of the two conditions for a loss is false; light and siren have to
// come on all the same.
struct HarmlessAlarmCase {
    const char* name;
    bool levelLosesOnAlarm;
    bool cameraStatus;
};

class HarmlessAlarmTest : public LevelFixture, public ::testing::WithParamInterface<HarmlessAlarmCase> {};

TEST_P(HarmlessAlarmTest, OnlyLightsAndSounds) {
    levels[0].alarmLose = GetParam().levelLosesOnAlarm;
    StartLevel();
    scene.manager->OnObjectiveOK();
    scene.manager->setAlarm(GetParam().cameraStatus);
    // Far beyond the two seconds after which a losing alarm would decide.
    RunSeconds(5);
    EXPECT_FALSE(scene.manager->_gameDecision);
    EXPECT_TRUE(Gamemanager::_alarmStatus);
    EXPECT_EQ(scene.light->color, kAlertColor);
    EXPECT_TRUE(scene.alarm->IsClipPlaying());
    // The siren is started once by the alarm and not again in every frame.
    EXPECT_EQ(Plays(kSirenClip), 1);
}

INSTANTIATE_TEST_SUITE_P(Sources, HarmlessAlarmTest,
                         ::testing::Values(HarmlessAlarmCase{"PoliceCarInALosingLevel", true, false},
                                           HarmlessAlarmCase{"LosingCameraInASafeLevel", false, true},
                                           HarmlessAlarmCase{"SafeCameraInASafeLevel", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelFixture, TheAlarmLightPulsesBetweenZeroAndItsPeak) {
    StartLevel();
    scene.manager->OnObjectiveOK();
    Frames(5);
    EXPECT_FLOAT_EQ(scene.light->intensity, 1.0f);  // untouched before the alarm
    scene.manager->setAlarm(false);
    // Each starts at the opposite end, so both have to be moved by real samples.
    float peak = 0, low = kAlertIntensityMax;
    for (int i = 0; i < 300; ++i) {
        Frames(1);
        const float t = ctx().time->GameTime() * kDamping;
        // The light follows a triangle wave with a period of twice the peak. With r as the
        // position in the period, r = 0 gives 0, r = peak gives the peak, and r = 1.5 times the
        // peak gives half of it on the way down.
        const float r = std::fmod(t, 2 * kAlertIntensityMax);
        EXPECT_NEAR(scene.light->intensity, kAlertIntensityMax - std::abs(r - kAlertIntensityMax), 1e-3f);
        peak = std::max(peak, scene.light->intensity);
        low = std::min(low, scene.light->intensity);
    }
    // Frames sample the wave and need not hit its ends exactly, hence the margins of 0.1.
    EXPECT_GT(peak, kAlertIntensityMax - 0.1f);
    EXPECT_LT(low, 0.1f);
}

TEST_F(LevelFixture, EveryAlarmRestartsTheSiren) {
    StartLevel();
    scene.manager->OnObjectiveOK();
    scene.manager->setAlarm(false);
    RunSeconds(1);
    // Shows that the clip is well under way, so the 0 after the second alarm can only mean a
    // restart.
    EXPECT_GT(scene.alarm->Time(), 0.5f);
    scene.manager->setAlarm(false);
    EXPECT_EQ(scene.alarm->Time(), 0.0f);
    EXPECT_EQ(Plays(kSirenClip), 2);
}

// Timed interstitial

TEST_F(LevelFixture, TheTimedInterstitialFiresOnceWhenItsTimeRunsOut) {
    // The remote value is text; the manager turns it into seconds and keeps the remaining time in
    // the "AdTimer" pref.
    remoteAdTimer = "2";
    StartLevel();
    auto& m = *scene.manager;
    m.canShowAd = true;
    m.OnObjectiveOK();
    EXPECT_TRUE(log.Contains("time_2"));
    // 2 - 1.5 leaves about 0.5 in the pref; the next 0.6 seconds carry it past zero.
    RunSeconds(1.5);
    EXPECT_EQ(AdRequests("ShowInterstitial_Splash_Gameplay"), 0);
    EXPECT_NEAR(prefs().GetFloat("AdTimer"), 0.5f, 0.05f);
    RunSeconds(0.6);
    EXPECT_EQ(AdRequests("ShowInterstitial_Splash_Gameplay"), 1);
    EXPECT_FALSE(m.isTimerRunning);
    EXPECT_TRUE(m.timebaseadstopper);
    // Once fired, the timer stays stopped until something resumes it.
    RunSeconds(5);
    EXPECT_EQ(AdRequests("ShowInterstitial_Splash_Gameplay"), 1);

    // An interstitial unit restarts it through the seam and rewrites the remote value.
    auto* timer = KalvorSdk::Monetization::GameplayAdTimer::Current();
    // The manager itself is the current timer, so an ad unit can reach it through the interface
    // alone.
    ASSERT_EQ(timer, &m);
    EXPECT_TRUE(timer->TimedInterstitialRequested());
    timer->ResumeTimedInterstitial();
    // Resuming lets the timer run again, but the time has run out, so a new value has to be
    // written. From 2.0 it fires again within the next 2.1 seconds.
    prefs().SetFloat("AdTimer", 2.0f);
    RunSeconds(2.1);
    EXPECT_EQ(AdRequests("ShowInterstitial_Splash_Gameplay"), 2);
}

class RemoteAdTimerTest : public LevelFixture, public ::testing::WithParamInterface<const char*> {};

// A remaining time that begins at zero or below means no timed ad, not an ad at once. The timer
// counts as running even so, because only firing stops it.
TEST_P(RemoteAdTimerTest, ZeroOrBelowNeverFires) {
    remoteAdTimer = GetParam();
    StartLevel();
    scene.manager->canShowAd = true;
    scene.manager->OnObjectiveOK();
    RunSeconds(5);
    EXPECT_EQ(AdRequests("ShowInterstitial_Splash_Gameplay"), 0);
    EXPECT_TRUE(scene.manager->isTimerRunning);
}

INSTANTIATE_TEST_SUITE_P(Values, RemoteAdTimerTest, ::testing::Values("0", "-5"));

TEST_F(LevelFixture, TheTimedInterstitialHoldsWhileAdsMayNotShowOrTheGameIsPaused) {
    remoteAdTimer = "1";
    StartLevel();
    auto& m = *scene.manager;
    m.canShowAd = true;
    RunSeconds(3);  // the objective is up: time scale 0
    // The pref keeps its exact value: a hold stops the countdown itself and does not merely delay
    // the request. The two reasons to hold, standstill and canShowAd, are tried one after the
    // other.
    EXPECT_FLOAT_EQ(prefs().GetFloat("AdTimer"), 1.0f);
    m.OnObjectiveOK();
    m.canShowAd = false;  // the gameplay banner panel is up
    RunSeconds(3);
    EXPECT_FLOAT_EQ(prefs().GetFloat("AdTimer"), 1.0f);
    EXPECT_EQ(AdRequests("ShowInterstitial_Splash_Gameplay"), 0);
}

TEST_F(LevelFixture, AReloadedLevelStartsTheTimedInterstitialAgain) {
    remoteAdTimer = "1";
    StartLevel();
    scene.manager->canShowAd = true;
    scene.manager->OnObjectiveOK();
    RunSeconds(1.2);
    ASSERT_EQ(AdRequests("ShowInterstitial_Splash_Gameplay"), 1);
    ReloadLevel();
    // The reloaded level has a new manager: its flags start afresh, the pref is filled from the
    // remote value again, and the current timer is this manager and not the one that fired.
    EXPECT_TRUE(scene.manager->isTimerRunning);
    EXPECT_FALSE(scene.manager->timebaseadstopper);
    EXPECT_FLOAT_EQ(prefs().GetFloat("AdTimer"), 1.0f);
    EXPECT_EQ(KalvorSdk::Monetization::GameplayAdTimer::Current(), scene.manager);
}

// Per frame

TEST_F(LevelFixture, AFrameOfPlayAllocatesNothing) {
    StartLevel();
    auto& m = *scene.manager;
    m.canShowAd = true;
    m.OnObjectiveOK();
    // Turns on the pulsing light, so that its work in each frame is measured too.
    m.setAlarm(false);
    Frames(3);
    ctx().log->RemoveSink(&log);  // the capture sink stores every line; the manager itself must not allocate
    // One update outside the measurement, so that anything allocated on first use is not counted.
    m.Update();
    const auto before = engine_test::AllocationCount();
    // Calls Update() directly instead of running frames, which keeps the engine's own allocations
    // out of the count.
    for (int i = 0; i < 120; ++i) m.Update();
    const auto after = engine_test::AllocationCount();
    ctx().log->AddSink(&log);
    EXPECT_EQ(after, before);
    // Proves that the ad countdown was really running during the measured updates, since it began
    // at 30.
    EXPECT_LT(prefs().GetFloat("AdTimer"), 30.0f);
}

}  // namespace
}  // namespace leveltest
