// The MAX manager's commands, as the scenario runner and the console call them.

#include "monetization/applovin/ApplovinCommands.h"

#include "MaxFixture.h"
#include "engine/core/Commands.h"

namespace maxtest {
namespace {

using CommandsTest = MaxFixture;
using nlohmann::json;

// Follows a reward from the command call to the trace. The commands pass -1 instead of a unit
// index, and the availability check comes first, so a failed load is told apart from a failed
// show.
TEST_F(CommandsTest, RewardedShowByCommandWritesTheRewardToTheTrace) {
    BuildInitialized();
    engine::Commands commands;
    RegisterApplovinCommands(commands, ctx);
    ASSERT_TRUE(commands.Call("ApplovinManager.LoadRewardedAd", json::array({0})).ok);
    Settle();
    auto available = commands.Call("ApplovinManager.IsRewardedAvailable", json::array({-1}));
    ASSERT_TRUE(available.ok);
    EXPECT_EQ(available.value, true);
    ASSERT_TRUE(commands.Call("ApplovinManager.DisplayRewardedAd", json::array({-1, -1, true})).ok);
    Settle();
    max->EarnReward();
    max->CloseAd();
    Settle();
    const auto rewards = ctx.trace->Records("reward");
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0]["command"], "ApplovinManager.DisplayRewardedAd");
}

TEST_F(CommandsTest, BadCallsFailWithAReasonAndRunNothing) {
    engine::Commands commands;
    // Registration happens before a manager exists and is not repeated after BuildInitialized, yet
    // the last call below succeeds: the manager is looked up when a command is called.
    RegisterApplovinCommands(commands, ctx);
    const auto noManager = commands.Call("ApplovinManager.ShowAppOpen", json::array({0}));
    EXPECT_FALSE(noManager.ok);
    EXPECT_EQ(noManager.error, "ApplovinManager.ShowAppOpen: no live ApplovinManager");

    BuildInitialized();
    struct Case {
        const char* command;
        json args;
    };
    // One case for each kind of bad argument: a position number out of range, text where a bool is
    // expected, and one argument where the manager's load takes nine.
    const Case cases[] = {
        {"ApplovinManager.SetBannerAdPosition", json::array({0, 42})},
        {"ApplovinManager.ToggleBannerAd", json::array({0, "yes"})},
        {"ApplovinManager.LoadAppOpenAd", json::array({0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const auto result = commands.Call(c.command, c.args);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.empty());
    }
    // Banners and MRECs word the refusal differently, and both messages repeat the rejected
    // number.
    EXPECT_EQ(commands.Call("ApplovinManager.SetBannerAdPosition", json::array({0, 42})).error,
              "ApplovinManager.SetBannerAdPosition: no banner position 42");
    EXPECT_EQ(commands.Call("ApplovinManager.SetMRectBannerAdPosition", json::array({0, -1})).error,
              "ApplovinManager.SetMRectBannerAdPosition: no ad-view position -1");
    // Checked before the valid call below, which is allowed to move a banner.
    EXPECT_TRUE(Ads("move").empty());
    EXPECT_TRUE(commands.Call("ApplovinManager.SetBannerAdPosition", json::array({-1, 1})).ok);
}

}  // namespace
}  // namespace maxtest
