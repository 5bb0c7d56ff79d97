// The scene ad driver and the gameplay banner panel on the real facade and adapters: the banner
// slots, the position mapping, the foreground-return app-open guard and the start-up event.

#include "AdsManagerFixture.h"
#include "engine/core/App.h"

#include "monetization/core/GameplayAdTimer.h"
#include "monetization/core/showGamePlayBanners.h"
#include "tests/monetization/core/AllocationCounter.h"

namespace adstest {
namespace {

using AdsHandlerTest = AdsFixture;
using platform::gma::AdPosition;
using platform::max::BannerPosition;

TEST_F(AdsHandlerTest, TheNewestDriverTakesOver) {
    BuildReady();
    EXPECT_EQ(AdsHandler::Instance.Get(), handler);
    world.BeginBuild();
    auto& second = world.CreateGameObject("AdsHandler2").AddComponent<AdsHandler>();
    world.EndBuild();
    // No frame runs after EndBuild, so the second driver must have replaced the first while the
    // build was closing.
    EXPECT_EQ(AdsHandler::Instance.Get(), &second);
}

TEST_F(AdsHandlerTest, StartUpRaisesItsEventOnceTheAdLoadingWaitHasEnded) {
    // The fetch succeeds after one second, so start-up has a real wait to go through before it may
    // raise the event.
    Build({.remote = {{"fetch", "success"}, {"latency_s", 1.0}}});
    int raised = 0;
    handler->onNetworksInitialized.AddListener([&] { ++raised; });
    ASSERT_TRUE(RunUntil([&] { return raised > 0; }));
    EXPECT_TRUE(firebase->dataLoaded());
    EXPECT_TRUE(log.Contains("All Ads Loaded => can move to new scene"));
    // A repeated raise would show up in these further 20 seconds; the count has to stay at 1.
    Settle(20.0);
    EXPECT_EQ(raised, 1);
}

TEST_F(AdsHandlerTest, WhenRemoteDataNeverArrivesWhileReachableTheEventIsNeverRaised) {
    Build({.remote = {{"fetch", "never"}}});
    int raised = 0;
    handler->onNetworksInitialized.AddListener([&] { ++raised; });
    // The device stays reachable, so nothing but the missing data holds the event back. Twenty
    // seconds is the span over which its absence is checked.
    Settle(20.0);
    EXPECT_EQ(raised, 0);
    EXPECT_FALSE(log.Contains("All Ads Loaded => can move to new scene"));
}

TEST_F(AdsHandlerTest, ForegroundReturnsAskForAnAppOpenAtMostOncePerFiveRealSeconds) {
    struct Case {
        double apart;
        int requests;
    };
    BuildReady();
    // With returns 2 s apart the second falls inside the 5 s guard, giving 1 request; 6 s apart
    // the guard has ended, giving 2.
    for (const Case& c : {Case{2.0, 1}, Case{6.0, 2}}) {
        SCOPED_TRACE(c.apart);
        Settle(6.0);  // any earlier guard has run out
        // The request counter runs on across both cases, so each case compares against its own
        // starting value.
        const int before = ads->Requests("Show_AppOpen");
        // A return from the background; the user closes the app-open ad it brings.
        auto returnFromBackground = [&] {
            engine.SetApplicationPaused(true);
            engine.SetApplicationPaused(false);
            engine.RunFrames(3);
            // The app-open ad may come from either network. It is closed here so that the next
            // return does not find it still on screen.
            if (gma->HasShownAd()) gma->CloseShownAd();
            if (max->HasAdOnScreen()) max->CloseAd();
            engine.RunFrames(3);
        };
        returnFromBackground();
        engine.RunFor(c.apart);
        returnFromBackground();
        EXPECT_EQ(ads->Requests("Show_AppOpen") - before, c.requests);
    }
}

TEST_F(AdsHandlerTest, TheGuardCountsRealTimeAndAPauseReportAsksForNothing) {
    BuildReady();
    engine.SetApplicationPaused(true);
    EXPECT_EQ(ads->Requests("Show_AppOpen"), 0);
    engine.SetApplicationPaused(false);
    // The flag is the guard itself: true from the return that asked until the wait ends.
    EXPECT_TRUE(handler->appOpen);
    // A wait measured in scaled time would stand still at scale 0, so the flag clearing after 5.1
    // s proves that the guard uses real time.
    ctx.time->SetTimeScale(0);
    engine.RunFor(5.1);
    EXPECT_FALSE(handler->appOpen) << "real time runs on while the game is paused";
}

TEST_F(AdsHandlerTest, HideSmartBannerAlwaysHidesBannerZero) {
    BuildReady();
    LoadBanners(ADMOB);
    ads->ToggleBanner(ADMOB, 0, true);
    ads->ToggleBanner(ADMOB, 1, true);
    // Set after the two banners are shown, so the event check below concerns the hide alone.
    Mark();
    // The argument 3 names neither banner that is up. Banner 0 goes, banner 1 stays, and the
    // number has no effect.
    handler->HideSmartBanner(3);
    Settle(0.1);
    EXPECT_FALSE(AdMobBanner(0));
    EXPECT_TRUE(AdMobBanner(1));
    EXPECT_EQ(Events(), (Strings{"hide_banner_call", "online_hide_banner_call"}));
}

TEST_F(AdsHandlerTest, TheTopRightUpdatePlacesTheAdaptiveBannerAtTheTopCentreOnBothNetworks) {
    BuildReady();
    LoadBanners(ADMOB);
    LoadBanners(MAX);
    // Despite its name the call means top centre. It moves the banner at index 1, which is ban-1
    // on AdMob and b1 on MAX.
    handler->UpdateAdaptiveBannerPosition_TopRight();
    Settle(0.1);
    EXPECT_EQ(AdMobPosition("ban-1"), AdPosition::Top);
    EXPECT_EQ(max->FindAdView(platform::max::Format::Banner, "b1")->position,
              static_cast<int>(BannerPosition::TopCenter));
    EXPECT_EQ(AdMobPosition("ban-0"), AdPosition::Bottom) << "banner 0 stays";
    handler->UpdateAdaptiveBannerPosition_BottomCenter();
    Settle(0.1);
    EXPECT_EQ(AdMobPosition("ban-1"), AdPosition::Bottom);
    EXPECT_EQ(max->FindAdView(platform::max::Format::Banner, "b1")->position,
              static_cast<int>(BannerPosition::BottomCenter));
}

TEST_F(AdsHandlerTest, EachAdMobPositionMapsToItsMaxPositionAndAnUnknownCodeKeepsTheLastOne) {
    Build();
    // Each row pairs the numeric AdMob code with the MAX position expected for it. The row for 6
    // must stay last, because the unknown codes below are expected to keep its Centered.
    const std::pair<int, BannerPosition> table[] = {
        {0, BannerPosition::TopCenter}, {1, BannerPosition::BottomCenter}, {2, BannerPosition::TopLeft},
        {3, BannerPosition::TopRight},  {4, BannerPosition::BottomLeft},   {5, BannerPosition::BottomRight},
        {6, BannerPosition::Centered},
    };
    for (const auto& [code, expected] : table) {
        SCOPED_TRACE(code);
        handler->SetBannerPosition(code);
        EXPECT_EQ(static_cast<int>(handler->adPosition), code);
        EXPECT_EQ(handler->bannerPosition, expected);
    }
    // One code below the range, the first one past it and one far beyond. The raw code is still
    // stored in adPosition; only bannerPosition keeps its earlier value.
    for (int unknown : {-1, 7, 42}) {
        handler->SetBannerPosition(unknown);
        EXPECT_EQ(static_cast<int>(handler->adPosition), unknown);
        EXPECT_EQ(handler->bannerPosition, BannerPosition::Centered);
    }
}

TEST_F(AdsHandlerTest, RvdPaysItsRewardToTheLog) {
    BuildReady();
    LoadRewarded(ADMOB);
    handler->RVD();
    Settle();
    ASSERT_EQ(OnScreen(), "admob rw-0");
    // Showing the ad pays nothing yet; the line may appear only once the reward has been earned.
    EXPECT_EQ(Lines("Rewarded"), 0);
    gma->EarnShownAdReward();
    gma->CloseShownAd();
    Settle();
    EXPECT_EQ(Lines("Rewarded"), 1);
}

TEST_F(AdsHandlerTest, TheDebuggerButtonOpensTheMaxMediationDebugger) {
    BuildReady();
    handler->MaxDebugger();
    Settle(0.1);
    EXPECT_TRUE(max->IsMediationDebuggerOpen());
}

// The level manager's side of the gameplay banner panel.
struct FakeLevel : KalvorSdk::Monetization::GameplayAdTimer, KalvorSdk::Monetization::GameplayAdGate {
    bool canShowAd = true;
    std::shared_ptr<engine::Life> life = std::make_shared<engine::Life>();
    bool TimedInterstitialRequested() const override { return false; }
    void ResumeTimedInterstitial() override {}
    void SetCanShowAd(bool value) override { canShowAd = value; }
};

TEST_F(AdsHandlerTest, AGameplayPanelShownThenHiddenLeavesTheMRecHiddenBothBannersUpAndTheCountdownRunning) {
    BuildReady();
    LoadBanners(ADMOB);
    FakeLevel level;
    KalvorSdk::Monetization::GameplayAdTimer::Register(&level, level.life);
    // Banner 0 is up before the panel opens, so the test can see it make way for the MREC and come
    // back afterwards.
    ads->ShowBanner(0);
    Settle(0.1);
    ASSERT_TRUE(AdMobBanner(0));

    world.BeginBuild();
    auto& panel = world.CreateGameObject("PausePanel");
    panel.AddComponent<KalvorSdk::showGamePlayBanners>();
    world.EndBuild();
    // With the panel open, slot 2 (the MREC) and banner 1 are up, banner 0 is down and the gate is
    // closed.
    Settle(0.1);
    EXPECT_TRUE(AdMobBanner(2)) << "MREC";
    EXPECT_FALSE(AdMobBanner(0));
    EXPECT_TRUE(AdMobBanner(1));
    EXPECT_EQ(AdMobPosition("ban-1"), AdPosition::Bottom);
    EXPECT_FALSE(level.canShowAd);

    // Deactivating the object is what ends the panel: the MREC goes, banner 0 returns and the gate
    // reopens, while banner 1 stays up.
    panel.SetActive(false);
    Settle(0.1);
    EXPECT_FALSE(AdMobBanner(2));
    EXPECT_TRUE(AdMobBanner(0));
    EXPECT_TRUE(AdMobBanner(1));
    EXPECT_TRUE(level.canShowAd);
    // The level is a local, while the world lives on in the fixture, so its pointer is withdrawn
    // before it goes out of scope.
    KalvorSdk::Monetization::GameplayAdTimer::Unregister(&level);
}

TEST_F(AdsHandlerTest, TheWaitingFacadeAndDriverAllocateNothingPerFrame) {
    // Only the two components: their start-up waits and the unique-click window run each frame.
    world.BeginBuild();
    auto& facade = world.CreateGameObject("AdsManager").AddComponent<AdsManager>();
    world.CreateGameObject("AdsHandler").AddComponent<AdsHandler>();
    world.EndBuild();
    // Warm-up frames let one-time allocations happen before the count is taken; the same is done
    // again after the click window opens.
    engine.RunFrames(10);
    facade.StartEventTimer();
    engine.RunFrames(10);
    const auto before = core_test::AllocationCount();
    engine.RunFrames(60);
    EXPECT_EQ(core_test::AllocationCount(), before);
    EXPECT_TRUE(facade.IsEventTimerDeactive);
}

struct OwnAdCase {
    // Becomes the suffix of the test's name, so it must be unique and free of spaces and
    // punctuation.
    const char* name;
    AD_TYPE network;
    bool rewarded;
};

// AdsFixture is already a test class, so only the parameter interface is added to it.
class OwnAdResumeTest : public AdsFixture, public ::testing::WithParamInterface<OwnAdCase> {};

TEST_P(OwnAdResumeTest, TheResumeThatEndsOurOwnFullScreenAdAsksForNoAppOpen) {
    // The full-screen ad pauses the application when it opens and resumes it when it closes.
    const OwnAdCase& c = GetParam();
    BuildReady();
    // Lets any running app-open guard expire; otherwise the guard, not the rule under test, could
    // be what suppresses the request.
    Settle(6.0);
    if (c.rewarded) {
        LoadRewarded(c.network);
    } else {
        LoadInterstitial(c.network);
    }
    // Both entries of each pair name the network under test, so the other network cannot serve the
    // ad.
    ads->RVD_Type = ads->Interstitial_Type = {c.network, c.network};
    const int before = ads->Requests("Show_AppOpen");
    if (c.rewarded) {
        ads->ShowRewarded(-1, true, nullptr, nullptr, nullptr, nullptr);
    } else {
        ads->ShowInterstitial(-1, true, nullptr, nullptr, nullptr);
    }
    // The ad opens some frames after the request, and the pause is the sign that it is up.
    ASSERT_TRUE(RunUntil([&] { return ctx.app->IsPaused(); }));
    Settle(3.0);
    if (gma->HasShownAd()) gma->CloseShownAd();
    if (max->HasAdOnScreen()) max->CloseAd();
    ASSERT_TRUE(RunUntil([&] { return !ctx.app->IsPaused(); }));
    Settle(1.0);
    EXPECT_EQ(ads->Requests("Show_AppOpen"), before);

    // A real return from the background afterwards still gets its app-open ad.
    engine.SetApplicationPaused(true);
    engine.SetApplicationPaused(false);
    // Only about a second has passed since the ad's own resume, so this request also proves that
    // the ignored resume did not start the 5 s guard. It is made during the resume call, as no
    // frame runs in between.
    EXPECT_EQ(ads->Requests("Show_AppOpen"), before + 1);
}

INSTANTIATE_TEST_SUITE_P(FullScreenAds, OwnAdResumeTest,
                         ::testing::Values(OwnAdCase{"AdMobInterstitial", ADMOB, false},
                                           OwnAdCase{"AdMobRewarded", ADMOB, true},
                                           OwnAdCase{"MaxInterstitial", MAX, false},
                                           OwnAdCase{"MaxRewarded", MAX, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace adstest
