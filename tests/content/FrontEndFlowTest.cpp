// The menu's reward screens as a player meets them, through the shipped scenes and scenarios:
// daily rewards on following days, a process killed in the middle of a claim.

#include "tests/content/ScenarioTrace.h"

#include "content/GameSession.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>

#include <unistd.h>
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
