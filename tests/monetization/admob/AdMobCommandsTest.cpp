// The AdMob manager's commands, as the scenario runner and the console call them.

#include "monetization/admob/AdMobCommands.h"

#include "AdMobFixture.h"
#include "engine/core/Commands.h"

namespace admobtest {
namespace {

using CommandsTest = AdMobTest;
using nlohmann::json;

// Takes a rewarded ad from load to reward through commands alone, while the simulation plays the
// viewer who earns the reward and then closes the ad.
TEST_F(CommandsTest, RewardedShowByCommandWritesTheRewardToTheTrace) {
    BuildReady();
    engine::Commands commands;
    RegisterAdMobCommands(commands, Ctx());
    ASSERT_TRUE(commands.Call("AdManager.LoadRewardedAd", json::array({0})).ok);
    ASSERT_TRUE(RunUntil(
        [&] { return commands.Call("AdManager.IsRewardedAvailable", json::array({-1})).value == true; }));
    ASSERT_TRUE(commands.Call("AdManager.DisplayRewardedAd", json::array({-1, true})).ok);
    ASSERT_TRUE(RunUntil([&] { return sim->HasShownAd(); }));
    EXPECT_EQ(commands.Call("AdManager.RewardedAdActive", json::array()).value, true);
    sim->EarnShownAdReward();
    sim->CloseShownAd();
    // The reward and close callbacks get a few frames to run before the trace is read.
    RunFrames(4);
    const auto rewards = Ctx().trace->Records("reward");
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0]["network"], "admob");
    EXPECT_EQ(rewards[0]["command"], "AdManager.DisplayRewardedAd");
}

TEST_F(CommandsTest, BadCallsFailWithAReasonAndRunNothing) {
    engine::Commands commands;
    // Registered before any manager exists, so the manager has to be looked up when a command is
    // called. The first call below fails for that reason, and the same `commands` object reaches
    // the manager once BuildReady has made it.
    RegisterAdMobCommands(commands, Ctx());
    const auto noManager = commands.Call("AdManager.CanShowAd", json::array());
    EXPECT_FALSE(noManager.ok);
    EXPECT_EQ(noManager.error, "AdManager.CanShowAd: no live AdManager");
    BuildReady();
    EXPECT_EQ(commands.Call("AdManager.SetBannerAdPosition", json::array({0, 9})).error,
              "AdManager.SetBannerAdPosition: no banner position 9");
    EXPECT_FALSE(commands.Call("AdManager.LoadInterstitialAd", json::array({"zero"})).ok);
    EXPECT_FALSE(commands.Call("AdManager.DisplayInterstitialAd", json::array({0})).ok);
    // The refused load with "zero" in place of an index must stop before it sends a request to the
    // ads client.
    EXPECT_EQ(Requests(), 0);
}

}  // namespace
}  // namespace admobtest
