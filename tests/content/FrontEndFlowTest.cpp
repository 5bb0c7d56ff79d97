// The menu's reward screens as a player meets them, through the shipped scenes and scenarios:
// daily rewards on following days, a process killed in the middle of a claim.

#include "tests/content/ScenarioTrace.h"

#include "content/GameSession.h"
#include "engine/core/App.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scenes.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "frontend/LevelData.h"
#include "game/level/SavedProgress.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace contenttest {
namespace {

// The values "PlayerCoins" took, in order.
std::vector<int> CoinHistory(const Trace& trace) {
    std::vector<int> out;
    for (const auto& r : trace.OfKind("pref"))
        if (r.value("key", "") == "PlayerCoins") out.push_back(r["value"].get<int>());
    return out;
}

TEST(FrontEndFlow, DailyRewardsPayOnFollowingDaysAndXTwoThenNoThanksPaysOnce) {
    // Day 1 plain (100); day 2 (150): x2, NO THANKS while the ad is up, then the ad's reward:
    // paid once; day 3 (200): x2 with the reward: doubled.
    const Trace trace = RunShipped("daily_rewards.json");
    EXPECT_EQ(CoinHistory(trace), (std::vector<int>{100, 250, 450, 650}));
    EXPECT_EQ(trace.Pref("DailyRewards.LastClaimIndex"), 2);
}

TEST(FrontEndFlow, ReplayingAPassedLevelLeavesTheProgressAsItWasAndNoThanksClosesThePrompt) {
    // Steps: 0 menu, 1 wait, 2 daily X, 3 Play, 4 DAY, 5 wait, 6 Level1, 7 "01", 8 wait, 9 OK,
    // 10 wait, 11 take-down, 12 wait, 13 notification OK, 14 wait, 15 no thanks, 16 Next, ...
    LivePlay play("level1_replay.json");
    play.Steps(0, 16);
    const engine::GameObject* prompt = play.Ctx().world->Find("Canvas/WinDialog/RewardPrompt");
    EXPECT_EQ(prompt, nullptr) << "NO THANKS leaves the prompt on screen";
    EXPECT_NE(play.Ctx().world->Find("Canvas/WinDialog/NextButton"), nullptr);
    play.Steps(16);
    const Trace trace = play.TraceSoFar();
    ASSERT_TRUE(trace.EventTime("Win Level_0"));
    EXPECT_EQ(trace.Pref("Level"), 1);
    EXPECT_EQ(trace.Pref("Unlock Levels"), 2);
    EXPECT_EQ(trace.Pref("PlayerCoins"), 250);
    // Back in level selection: level 2 is still the one to play, level 3 still waits for an ad.
    auto state = [&play](const char* path) {
        return play.Ctx().world->Find(path)->GetComponent<LevelData>()->currentState;
    };
    EXPECT_EQ(state("MainMenu/LevelSelection/Level1"), LevelState::Complete);
    EXPECT_EQ(state("MainMenu/LevelSelection/Level2"), LevelState::Unlocked);
    EXPECT_EQ(state("MainMenu/LevelSelection/Level3"), LevelState::WatchAd);
}

TEST(FrontEndFlow, TheTimeOfDayChosenInTheMenuIsSavedAndReadByTheLevel) {
    for (const char* button : {"NightButton", "DayButton"}) {
        LivePlay play("level1_replay.json", [button](nlohmann::json& scenario) {
            scenario["steps"][4]["click"] = std::string("MainMenu/TimeSelection/") + button;
        });
        play.Steps(0, 5);
        EXPECT_FALSE(play.Ctx().prefs->Dirty()) << "the choice waits for the next autosave";
        play.Steps(5, 9);
        ASSERT_EQ(play.Ctx().scenes->ActiveSceneName(), "01");
        EXPECT_EQ(SavedProgress::IsNight(*play.Ctx().prefs), std::string(button) == "NightButton") << button;
    }
}

// The small widgets where the game uses them: the graphics quality set from the device at the
// splash, the turning coin of the loading screens, the "AD in" count before the level-loading
// interstitial and the overlay FREE COINS brings up for a second.
TEST(FrontEndFlow, TheSmallWidgetsWorkWhereTheShippedScenesPlaceThem) {
    const struct {
        nlohmann::json device;
        int quality;
    } devices[] = {{{{"android_sdk", 22}}, 1}, {{{"android_sdk", 30}}, 5}, {{{"android_sdk", 24}}, 3}};
    for (const auto& d : devices) {
        cellbreak::GameSession session(nlohmann::json{{"device", d.device}});
        ASSERT_TRUE(session.Ok()) << session.Errors().front();
        session.Start("Splash");
        session.Engine().RunFrames(2);
        EXPECT_EQ(session.Ctx().app->QualityLevel(), d.quality) << d.device.dump();
    }

    // The splash's interstitial covers the game, which stands still under it, until it closes.
    const nlohmann::json closesItself = {{"formats", {{"interstitial", {{"auto_close_s", 1.0}}}}}};
    cellbreak::GameSession session(nlohmann::json{
        {"prefs", {{"FirstSession", 1}}}, {"networks", {{"admob", closesItself}, {"max", closesItself}}}});
    engine::Context& ctx = session.Ctx();
    session.Start("Splash");
    session.Engine().RunFor(0.5);
    const engine::GameObject* spinner = ctx.world->Find("Splash/LoadingCanvas/Spinner");
    ASSERT_NE(spinner, nullptr);
    const float turned = spinner->GetTransform().LocalEulerAngles().z;
    EXPECT_NEAR(std::fmod(turned + 360.0f, 360.0f), 270.0f, 5.0f);  // 180 degrees a second, clockwise

    auto step = [&session](const nlohmann::json& s) { return cellbreak::RunScenarioStep(session, s, {}); };
    ASSERT_EQ(step({{"wait_scene", "MainMenu"}, {"timeout", 8}}), "");
    ASSERT_EQ(step({{"wait", 0.5}}), "");
    ASSERT_EQ(step({{"click", "DailyRewards/DailyRewardsCanvas/CloseButton"}}), "");
    ASSERT_EQ(step({{"click", "MainMenu/MainPanel/FreeCoinsButton"}}), "");
    auto shown = [&ctx](const char* path) {
        const engine::GameObject* g = ctx.world->Find(path);
        return g && g->ActiveInHierarchy();
    };
    EXPECT_TRUE(shown("MainMenu/AdLoading"));
    // The rewarded ad opens over the menu, which stands still under it; the overlay's second
    // runs out once the ad is closed.
    session.Engine().RunFor(0.5);
    if (auto why = step({{"ad", "close"}}); !why.empty()) ADD_FAILURE() << why;
    session.Engine().RunFor(1.1);
    EXPECT_FALSE(shown("MainMenu/AdLoading"));

    ASSERT_EQ(step({{"click", "MainMenu/MainPanel/PlayButton"}}), "");
    ASSERT_EQ(step({{"click", "MainMenu/TimeSelection/DayButton"}}), "");
    ASSERT_EQ(step({{"wait", 0.5}}), "");
    ASSERT_EQ(step({{"click", "MainMenu/LevelSelection/Level1"}}), "");
    session.Engine().RunFrames(2);
    auto count = [&ctx] {
        return ctx.world->Find("MainMenu/LoadingScreen/AdCountdown")->GetComponent<engine::Text>()->text;
    };
    EXPECT_EQ(count(), "AD in \n2");
    session.Engine().RunFor(1.0);
    EXPECT_EQ(count(), "AD in \n1");
    session.Engine().RunFor(1.0);
    EXPECT_EQ(count(), "Go!");
}

TEST(FrontEndFlow, TheDesktopReadsTheMachinesClockAndAHeadlessRunItsSteps) {
    cellbreak::SessionOptions desktop;
    desktop.headless = false;
    cellbreak::GameSession windowed(nlohmann::json::object(), desktop);
    EXPECT_TRUE(windowed.Clock().UsesSystemTime());
    EXPECT_LE(std::llabs(cellbreak::CurrentLocalSeconds(windowed.Ctx()) -
                         cellbreak::DeviceClock::SystemLocalSeconds()),
              2);

    cellbreak::GameSession session(nlohmann::json::object());
    EXPECT_FALSE(session.Clock().UsesSystemTime());
    engine::Context& ctx = session.Ctx();
    EXPECT_EQ(cellbreak::CurrentDateTime(ctx).DateText(), "2026-01-01");
    auto step = [&session](const nlohmann::json& s) { return cellbreak::RunScenarioStep(session, s, {}); };
    EXPECT_EQ(step({{"clock", {{"set", "2027-01-02T23:59:00"}}}}), "");
    EXPECT_EQ(step({{"clock", {{"advance_s", 60}}}}), "");
    EXPECT_EQ(cellbreak::CurrentDateTime(ctx).DateText(), "2027-01-03");
    EXPECT_EQ(step({{"clock", {{"advance_s", -86400}}}}), "");
    EXPECT_EQ(cellbreak::CurrentDateTime(ctx).DateText(), "2027-01-02");
    EXPECT_EQ(step({{"call", "DeviceClock.Advance"}, {"args", {86400}}}), "");
    EXPECT_EQ(cellbreak::CurrentDateTime(ctx).DateText(), "2027-01-03");
    // Bad steps say what they expected and leave the clock alone.
    for (const nlohmann::json& bad :
         {nlohmann::json{{"set", "tomorrow"}}, nlohmann::json{{"advance_s", 1.5}},
          nlohmann::json{{"advance_s", "60"}}, nlohmann::json{{"set", "2027-01-01"}, {"advance_s", 1}},
          nlohmann::json::object(), nlohmann::json{{"speed", 2}}, nlohmann::json("2027-01-01")}) {
        EXPECT_NE(step({{"clock", bad}}), "") << bad.dump();
    }
    EXPECT_EQ(cellbreak::CurrentDateTime(ctx).DateText(), "2027-01-03");
}

// A session on a preference file, started in the menu on a set date.
std::unique_ptr<cellbreak::GameSession> MenuSession(const std::string& prefsPath) {
    cellbreak::SessionOptions options;
    options.prefsPath = prefsPath;
    auto session = std::make_unique<cellbreak::GameSession>(nlohmann::json::object(), options);
    EXPECT_EQ(cellbreak::ApplyClockStep(session->Clock(), session->Ctx(), {{"set", "2027-01-02T10:00:00"}}),
              "");
    session->Start("MainMenu");
    session->Engine().RunFor(1.0);
    return session;
}

TEST(FrontEndFlow, AProcessKilledBetweenTheClaimAndTheOfferLosesNeitherClaimNorCoins) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process runs this test again from the start: it finds the file name in the
    // environment its parent set.
    const char* named = std::getenv("CELLBREAK_KILL_TEST_PREFS");
    const std::string path = named ? named
                                   : ::testing::TempDir() + "cellbreak_kill_claim_" +
                                         std::to_string(static_cast<long>(getpid())) + ".db";
    if (!named) {
        setenv("CELLBREAK_KILL_TEST_PREFS", path.c_str(), 1);
        std::remove(path.c_str());
    }
    EXPECT_EXIT(
        {
            auto session = MenuSession(path);
            const std::string why = cellbreak::RunScenarioStep(
                *session, {{"click", "DailyRewards/DailyRewardsCanvas/ClaimButton"}}, {});
            if (!why.empty()) std::_Exit(3);
            session->Engine().RunFrames(2);
            // Killed with the double-reward offer on screen: no destructor, no save on quit.
            std::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    unsetenv("CELLBREAK_KILL_TEST_PREFS");

    auto session = MenuSession(path);
    engine::Prefs& prefs = *session->Ctx().prefs;
    EXPECT_EQ(prefs.GetInt("PlayerCoins"), 100);
    EXPECT_TRUE(prefs.HasKey("DailyRewards.LastClaimDay"));
    // Claimed today: the canvas does not come up to offer the prize again.
    EXPECT_EQ(session->Ctx().world->Find("DailyRewards/DailyRewardsCanvas"), nullptr);
    session.reset();
    std::remove(path.c_str());
}

}  // namespace
}  // namespace contenttest
