// The facade's and the driver's commands, as the scenario runner and the console call them, and
// the facade's life as a static instance.

#include "monetization/core/AdsManagerCommands.h"

#include "AdsManagerFixture.h"
#include "engine/core/Commands.h"

namespace adstest {
namespace {

using nlohmann::json;
using CommandsTest = AdsFixture;

// The command is followed from its JSON arguments to the network and back: the loaded ad is
// queried, shown, earned and closed, and the trace must then hold one reward record. A caller of
// the command has no C++ callback to pass, so the trace is where it can see that the reward was
// given.
TEST_F(CommandsTest, ARewardedShowByCommandWritesTheRewardToTheTrace) {
    BuildReady();
    engine::Commands commands;
    KalvorSdk::Monetization::RegisterAdsCommands(commands, ctx);
    LoadRewarded(ADMOB);
    EXPECT_EQ(commands.Call("AdsManager.Check_Rewarded_Available", json::array()).value, true);
    // Only AdMob has a rewarded ad here, so the answer has to depend on the argument: none gives
    // true, 1 gives false.
    EXPECT_EQ(commands.Call("AdsManager.Check_Rewarded_Available", json::array({1})).value, false);
    EXPECT_EQ(commands.Call("AdsManager.IsRewardedAvailable", json::array({0})).value, true);
    ASSERT_TRUE(commands.Call("AdsManager.ShowRewarded", json::array({-1, true})).ok);
    Settle();
    ASSERT_EQ(OnScreen(), "admob rw-0");
    // The reward is earned while the ad is still on screen, hence before the close; the ad has to
    // be confirmed as shown first, or these two calls would have nothing to act on.
    gma->EarnShownAdReward();
    gma->CloseShownAd();
    Settle();
    const auto rewards = ctx.trace->Records("reward");
    // A fatal check, because the next line indexes the first record. It also rules out a second
    // record written by the close.
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0]["command"], "AdsManager.ShowRewarded");
}

// Checks effects on the live objects, not just the returned status: position number 3 must arrive
// in the driver as TopRight.
TEST_F(CommandsTest, DriverCommandsReachTheLiveDriver) {
    BuildReady();
    engine::Commands commands;
    KalvorSdk::Monetization::RegisterAdsCommands(commands, ctx);
    ASSERT_TRUE(commands.Call("AdsHandler.SetBannerPosition", json::array({3})).ok);
    EXPECT_EQ(handler->bannerPosition, platform::max::BannerPosition::TopRight);
    ASSERT_TRUE(commands.Call("AdsHandler.AppOpen", json::array()).ok);
    ASSERT_TRUE(commands.Call("AdsManager.Show_AppOpen", json::array()).ok);
    // Show_AppOpen is accepted both without an argument and with one. The two calls give the
    // expected count of 2, so the driver's own AppOpen call above does not add to it.
    ASSERT_TRUE(commands.Call("AdsManager.Show_AppOpen", json::array({1})).ok);
    EXPECT_EQ(ads->Requests("Show_AppOpen"), 2);
    EXPECT_TRUE(log.Contains("Appopen Called from Applovin"));
}

// Covers two kinds of refusal: no live object to call, then live objects with bad arguments.
// Registration itself succeeds before any facade exists, so the target is only needed when a
// command is called.
TEST_F(CommandsTest, BadCallsFailWithAReasonAndRunNothing) {
    engine::Commands commands;
    KalvorSdk::Monetization::RegisterAdsCommands(commands, ctx);
    const auto noFacade = commands.Call("AdsManager.ShowBanner", json::array({0}));
    EXPECT_FALSE(noFacade.ok);
    EXPECT_EQ(noFacade.error, "AdsManager.ShowBanner: no live AdsManager");
    EXPECT_EQ(commands.Call("AdsHandler.RVD", json::array()).error, "AdsHandler.RVD: no live AdsHandler");

    BuildReady();
    // The banners must be loaded, since AdMobPosition finds no view for ban-1 otherwise and the
    // position check at the end could not hold.
    LoadBanners(ADMOB);
    struct Case {
        const char* command;
        json args;
    };
    // Each row breaks one rule: a position outside its enum (9, -1 or 7), text where a boolean
    // belongs, one argument too many, or a number where an event name belongs. In the first two
    // rows the bad value sits in a different one of the two position arguments, so both are
    // covered.
    const Case cases[] = {
        {"AdsManager.ToggleBannerPosition", json::array({1, 9, 0})},
        {"AdsManager.ToggleBannerPosition", json::array({1, 0, -1})},
        {"AdsManager.ToggleMRectBannerPosition", json::array({2, -1, 3})},
        {"AdsHandler.UpdateBannerPosition_TopRight", json::array({1, 7})},
        {"AdsManager.ShowInterstitial", json::array({-1, "yes"})},
        {"AdsManager.Show_AppOpen", json::array({0, 1})},
        {"AdsManager.LogEvent", json::array({3})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command + c.args.dump());
        const auto result = commands.Call(c.command, c.args);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.empty());
    }
    // A failed status is not enough: a rejected call must leave the banner where it was and must
    // not even be counted as a request by the facade.
    EXPECT_EQ(AdMobPosition("ban-1"), platform::gma::AdPosition::Bottom);
    EXPECT_EQ(ads->Requests("ShowInterstitial"), 0);
    EXPECT_EQ(ads->Requests("Show_AppOpen"), 0);
}

// Looks names up without calling them, so no scene is built. The list is kept by hand: a new
// operation is covered only once its name is added here, spelled exactly as it is registered.
TEST_F(CommandsTest, EveryPublicOperationHasItsCommand) {
    engine::Commands commands;
    KalvorSdk::Monetization::RegisterAdsCommands(commands, ctx);
    for (const char* name : {"AdsManager.ShowBanner",
                             "AdsManager.HideBanner",
                             "AdsManager.ShowMRectBanner",
                             "AdsManager.HideMRectBanner",
                             "AdsManager.ShowInterstitial",
                             "AdsManager.Show_Interstitial",
                             "AdsManager.ShowRewarded",
                             "AdsManager.Show_Rewarded",
                             "AdsManager.Show_AppOpen",
                             "AdsManager.ShowInterstitial_Splash_Gameplay",
                             "AdsManager.LoadAppOpen",
                             "AdsManager.CanShowAppOpen",
                             "AdsManager.CheckCanShowAd",
                             "AdsManager.Check_Banner_Avaiable",
                             "AdsManager.ToggleBannerPosition",
                             "AdsManager.RVD_OnlineOffline_Events",
                             "AdsHandler.ShowSmartBanner",
                             "AdsHandler.HideSmartBanner",
                             "AdsHandler.ShowAdaptiveBanner",
                             "AdsHandler.HideAdaptiveBanner",
                             "AdsHandler.ShowMRectBanner",
                             "AdsHandler.HideMRectBanner",
                             "AdsHandler.UpdateAdaptiveBannerPosition_TopRight",
                             "AdsHandler.UpdateAdaptiveBannerPosition_BottomCenter",
                             "AdsHandler.AppOpen",
                             "AdsHandler.Interstitial",
                             "AdsHandler.Interstitial_Splash_Gameplay",
                             "AdsHandler.RVD",
                             "AdsHandler.MaxDebugger"})
        EXPECT_TRUE(commands.Has(name)) << name;
}

// The facade as a static instance.

TEST_F(CommandsTest, ASecondFacadeLeavesTheFirstInPlaceAndLivesOn) {
    BuildReady();
    world.BeginBuild();
    auto& second = world.CreateGameObject("AdsManager2").AddComponent<AdsManager>();
    world.EndBuild();
    EXPECT_EQ(AdsManager::Instance.Get(), ads);
    // Held through a Ref because its truth value tells whether the object still exists, which a
    // plain reference could not. Settle then leaves time for a delayed destruction to happen
    // before the check.
    const engine::Ref<AdsManager> copy(&second);
    Settle();
    ASSERT_TRUE(copy) << "not destroyed";
    EXPECT_TRUE(copy->CheckCanShowAd(ADMOB));
}

// Build creates the adapters before the facade, so this test assembles its own scene in two
// separate builds to get the opposite order.
TEST_F(CommandsTest, AdaptersBuiltAfterTheFacadeStillTakeTheRestriction) {
    platform = std::make_unique<platform::Platform>(ctx, json{{"device", {{"reachable", true}}}});
    world.BeginBuild();
    auto& facade = world.CreateGameObject("AdsManager").AddComponent<AdsManager>();
    // Set before EndBuild, as Options::configure does, so the facade awakes with this pair.
    facade.Appopen_Type = {ADMOB, MAX};
    world.EndBuild();
    world.BeginBuild();
    auto& root = world.CreateGameObject("ApplovinManager");
    auto& manager = root.AddComponent<KalvorSdk::AppLovin::ApplovinManager>();
    world.CreateGameObject("AppOpen", &root).AddComponent<KalvorSdk::AppLovin::AppOpenAd>();
    world.EndBuild();
    // Still false straight after the build and true two frames later: the facade applies the
    // restriction while frames run, not only when it awakes.
    EXPECT_FALSE(manager.RestrictBackgroundAppOpen());
    engine.RunFrames(2);
    EXPECT_TRUE(manager.RestrictBackgroundAppOpen());
}

// One scripted session: its ad records and analytics events.
class ReplayTest : public AdsFixture {
public:
    // Returns the ad records and all event names from startup on, not just those since the last
    // Mark. The values are copied into the result before the world is cleared, so they outlive the
    // objects that produced them.
    std::pair<std::vector<nlohmann::json>, Strings> Session() {
        BuildReady();
        LoadInterstitial(MAX);
        ads->ShowInterstitial(-1, true);
        ads->ShowRewarded(-1, true);
        Settle(2.0);
        ads->Show_AppOpen(Callback{});
        Settle(2.0);
        auto result = std::make_pair(ctx.trace->Records("ad"), platform->Firebase().EventNames());
        // Without this the first facade would stay the static instance and the next session's
        // facade would not replace it.
        world.Clear();  // the static instances go with this run's objects
        return result;
    }
};

TEST_F(ReplayTest, TheSameSeedGivesTheSameTrace) {
    const auto first = Session();
    // Two empty traces would compare equal and prove nothing.
    ASSERT_FALSE(first.first.empty());
    // A second fixture made by hand, with its own engine and context. TestBody is pure virtual in
    // the test base class, so it needs an empty body. The framework does not run SetUp on such an
    // object, which works because the fixture prepares itself in its constructor and in Build.
    struct Again : ReplayTest {
        void TestBody() override {}
    } again;
    const auto second = again.Session();
    EXPECT_EQ(second.first, first.first);
    EXPECT_EQ(second.second, first.second);
}

}  // namespace
}  // namespace adstest
