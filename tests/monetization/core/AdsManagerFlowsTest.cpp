// The facade's start-up and timed flows against both real adapters: the background restriction,
// the app-open loads after remote data, the app-open show with its single retry, the
// splash/gameplay interstitial with its overlay, and the ad-loading wait with its time-out.

#include "AdsManagerFixture.h"

#include "monetization/core/GameplayAdTimer.h"

#include "engine/core/RoutineScheduler.h"

namespace adstest {
namespace {

using FlowsTest = AdsFixture;

// A fill of 0.0 leaves a network's load requests for this one format without an ad. Passed as
// `.admob` or `.max`, it takes one side out of the choice, and passed as both it leaves nothing to
// show.
const nlohmann::json kNoInterstitials = {{"formats", {{"interstitial", {{"fill", 0.0}}}}}};
const nlohmann::json kNoAppOpen = {{"formats", {{"app_open", {{"fill", 0.0}}}}}};
// Memory is ample here, so the missing connection is the only thing that can hold the networks
// back.
const nlohmann::json kOffline = {{"reachable", false}, {"internet", false}, {"memory_mb", 4096}};

// App-open restriction and loads.

// The app-open pair, and which adapter's flag the facade sets on creation.
struct RestrictionCase {
    // Main network first, fallback second, as in `{ADMOB, MAX}`.
    AD_Type pair;
    bool admobRestricted;
    bool maxRestricted;
};
class RestrictionTest : public AdsFixture, public ::testing::WithParamInterface<RestrictionCase> {};

TEST_P(RestrictionTest, OnlyTheFallbackNetworksAppOpenIsKeptFromShowingItselfOnResume) {
    const RestrictionCase c = GetParam();
    // The pair goes in through the configure hook because the flags are set while the facade is
    // created. With `{ADMOB, MAX}` the expected flags are false for AdMob and true for MAX, and
    // the swapped pair swaps them.
    Build({.configure = [&](AdsManager& m) { m.Appopen_Type = c.pair; }});
    EXPECT_EQ(admob->RestrictBackgroundAppOpen(), c.admobRestricted);
    EXPECT_EQ(applovin->RestrictBackgroundAppOpen(), c.maxRestricted);
}

INSTANTIATE_TEST_SUITE_P(Pairs, RestrictionTest,
                         ::testing::Values(RestrictionCase{{ADMOB, MAX}, false, true},
                                           RestrictionCase{{MAX, ADMOB}, true, false}),
                         [](const auto& info) {
                             // The suffix comes from the main network, which differs between the
                             // two cases, so the generated test names stay unique.
                             return info.param.pair.Main_Ad == ADMOB ? "AdMobMain" : "MaxMain";
                         });

TEST_F(FlowsTest, AppOpenAdsLoadOnBothNetworksOnceRemoteDataHasLoaded) {
    BuildReady();
    Settle(2.0);
    EXPECT_TRUE(ads->IsAppOpenAvailable(ADMOB));
    EXPECT_TRUE(ads->IsAppOpenAvailable(MAX));
}

TEST_F(FlowsTest, WithoutRemoteDataNoAppOpenAdIsLoaded) {
    Build({.remote = {{"fetch", "never"}}});
    // Both networks must be up before the check. Otherwise the absence of app-open ads could be
    // put down to a network that had not started, not to the remote data that never came.
    ASSERT_TRUE(RunUntil([&] { return admob->CanShowAd() && applovin->_initialized; }));
    Settle(3.0);
    EXPECT_FALSE(ads->IsAppOpenAvailable(ADMOB));
    EXPECT_FALSE(ads->IsAppOpenAvailable(MAX));
    // Stricter than the two availability checks: an app-open record of any action fails the test,
    // not just a finished load.
    for (const auto& r : ctx.trace->Records("ad")) EXPECT_NE(r["format"], "app_open") << r.dump();
}

// App-open shows.

TEST_F(FlowsTest, TheMainNetworksAppOpenHidesTheBannersAndShows) {
    BuildReady();
    Settle(2.0);
    LoadBanners(ADMOB);
    ads->ShowBanner(0);
    ads->ShowBanner(1);
    Mark();
    // The overload taking a callback lets the facade pick the network, main first and then
    // fallback. The overload taking a network, used by the retry tests below, starts from the one
    // it is given.
    ads->Show_AppOpen(Callback{});
    Settle();
    EXPECT_EQ(OnScreen(), "admob ao-0");
    EXPECT_TRUE(log.Contains("main AppOpen show"));
    EXPECT_TRUE(log.Contains("Appopen Called from Admob"));
    // Slots 0 and 1 are the two banners and slot 2 is the MREC. All three must be down, although
    // only the first two were ever shown.
    EXPECT_FALSE(AdMobBanner(0) || AdMobBanner(1) || AdMobBanner(2));
    // Only the driver's three hide calls log; the app-open path itself logs no event.
    EXPECT_EQ(Events(), (Strings{"hide_banner_call", "online_hide_banner_call", "hide_banner_call",
                                 "online_hide_banner_call", "hide_banner_call", "online_hide_banner_call"}));
}

TEST_F(FlowsTest, WithOnlyTheFallbackLoadedTheAppOpenShowsThroughIt) {
    BuildReady({.admob = kNoAppOpen});
    Settle(2.0);
    ads->Show_AppOpen(Callback{});
    Settle();
    EXPECT_EQ(OnScreen(), "max a0");
    EXPECT_TRUE(log.Contains("2nd AppOpen show"));
    EXPECT_TRUE(log.Contains("Appopen Called from Applovin"));
    // The fallback is chosen because the main network has nothing loaded, so the main show is not
    // even attempted. A failed attempt followed by a fallback would leave this line in the log.
    EXPECT_FALSE(log.Contains("main AppOpen show"));
}

TEST_F(FlowsTest, WithNoAppOpenAnywhereOnlyAWarningIsWritten) {
    BuildReady({.admob = kNoAppOpen, .max = kNoAppOpen});
    Settle(2.0);
    ads->Show_AppOpen(Callback{});
    Settle();
    EXPECT_EQ(OnScreen(), "");
    EXPECT_TRUE(log.Contains("App Open Not Available"));
    // The shortage is visible in the log only; no analytics event goes out for it.
    EXPECT_EQ(Events(), Strings{});
}

TEST_F(FlowsTest, AnAppOpenRequestDuringAMaxRewardedAdDoesNothing) {
    // MAX is made the main rewarded network so that its ad, not AdMob's, is the one on screen when
    // the app-open request arrives.
    BuildReady({.configure = [](AdsManager& m) { m.RVD_Type = {MAX, ADMOB}; }});
    Settle(2.0);
    LoadRewarded(MAX);
    ads->ShowRewarded(-1, true);
    Settle();
    ASSERT_EQ(OnScreen(), "max r0");
    // The flag is a precondition: were it not set, the request below would be an ordinary one and
    // the test would prove nothing.
    ASSERT_TRUE(applovin->RewardedAdActive);
    log.Clear();
    EXPECT_FALSE(ads->CanShowAppOpen());
    ads->Show_AppOpen(Callback{});
    Settle();
    EXPECT_EQ(OnScreen(), "max r0");
    // Even the "not available" warning must be missing. The request has to stop before it looks
    // for a network, not run through the choice and come out empty.
    for (const char* line : {"main AppOpen show", "2nd AppOpen show", "Appopen Called from Admob",
                             "Appopen Called from Applovin", "App Open Not Available"})
        EXPECT_FALSE(log.Contains(line)) << line;
}

// The retry follows the request it retries on real time (a foreground return finds the game
// paused under its dialog); one that comes due after the player is back in play, or with the
// app in the background again, is dropped.
enum class Meanwhile { StaysPaused, PlayerResumes, AppLeaves };
class AppOpenRetryTest : public AdsFixture, public ::testing::WithParamInterface<Meanwhile> {};

// The retry is due at 0.1 s. The test looks at 0.05 s, when nothing may have happened, changes the
// conditions there, and looks again at 0.15 s. Whether the retry goes ahead therefore depends on
// the state when it comes due, not on the state when it was requested.
TEST_P(AppOpenRetryTest, TheFallbackRetryComesATenthOfARealSecondLaterUnlessPlayOrTheBackgroundCameFirst) {
    const Meanwhile meanwhile = GetParam();
    const bool shows = meanwhile == Meanwhile::StaysPaused;
    BuildReady({.admob = kNoAppOpen});
    Settle(2.0);
    log.Clear();
    // With the time scale at 0 a wait on scaled time would never end, so the paused case passes
    // only if the retry counts real seconds.
    ctx.time->SetTimeScale(0);
    ads->Show_AppOpen(ADMOB);  // AdMob reports no ad at once
    // The missing ad is reported inside the call itself, so the retry routine is already waiting
    // before a single frame has run.
    EXPECT_TRUE(ctx.routines->IsRunning(ads->_appOpenAdNotAvailableRoutine));
    engine.RunFor(0.05);
    EXPECT_EQ(Lines("Appopen Called from Applovin"), 0);
    if (meanwhile == Meanwhile::PlayerResumes) ctx.time->SetTimeScale(1);
    if (meanwhile == Meanwhile::AppLeaves) engine.SetApplicationPaused(true);
    engine.RunFor(0.1);
    EXPECT_EQ(Lines("Appopen Called from Applovin"), shows ? 1 : 0);
    Settle();
    EXPECT_EQ(OnScreen() == "max a0", shows);
    // The routine must be over in all three cases. A dropped retry ends it just as a completed one
    // does, which leaves the next request free to start a new one.
    EXPECT_FALSE(ctx.routines->IsRunning(ads->_appOpenAdNotAvailableRoutine));
}

INSTANTIATE_TEST_SUITE_P(Meanwhile, AppOpenRetryTest,
                         ::testing::Values(Meanwhile::StaysPaused, Meanwhile::PlayerResumes,
                                           Meanwhile::AppLeaves),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Meanwhile::StaysPaused:
                                     return "GameStaysPaused";
                                 case Meanwhile::PlayerResumes:
                                     return "PlayerBackInPlay";
                                 case Meanwhile::AppLeaves:
                                     return "AppInTheBackgroundAgain";
                             }
                             return "";
                         });

TEST_F(FlowsTest, WhenTheRetryFindsNoAdEitherNothingMoreHappens) {
    BuildReady({.admob = kNoAppOpen, .max = kNoAppOpen});
    Settle(2.0);
    log.Clear();
    // MAX is asked directly and is also where the retry goes, so all of the attempts write the
    // same log line and can be counted together.
    ads->Show_AppOpen(MAX);
    ads->Show_AppOpen(MAX);  // a report while the retry waits is ignored
    // Three seconds would fit many waits of a tenth of a second. A count that stays at 3 shows
    // that the failed retry does not schedule another.
    Settle(3.0);
    EXPECT_EQ(Lines("Appopen Called from Applovin"), 3) << "two requests and one retry";
    EXPECT_FALSE(ctx.routines->IsRunning(ads->_appOpenAdNotAvailableRoutine));
    EXPECT_EQ(OnScreen(), "");
}

// The splash/gameplay interstitial.

TEST_F(FlowsTest, InTheGameplaySceneTheOverlayIsUpForThreeAndAHalfRealSecondsEvenWhilePaused) {
    BuildReady();
    LoadInterstitial(ADMOB);
    // The builder is empty, so the scene's name is the only thing that marks it as the gameplay
    // scene.
    ctx.scenes->Register("01", [](engine::Context&) {});
    ctx.scenes->LoadScene("01");
    engine.RunFrames(2);
    ASSERT_EQ(ctx.scenes->ActiveSceneName(), "01");
    Mark();
    // The clock is stopped before the request, so both waits measured below have to run on real
    // time.
    ctx.time->SetTimeScale(0);
    const double start = ctx.time->RealtimeExact();
    // Index 2 is asked for, yet the unit that ends up on screen is `int-0`.
    ads->ShowInterstitial_Splash_Gameplay(2, false);
    EXPECT_TRUE(overlay->ActiveSelf()) << "at once";
    // `Mark` emptied the event list, so the first event to appear gives the moment of the request:
    // 3.0 s after the call. The overlay must still be up then and goes half a second later, at 3.5
    // s, which covers the change from game to ad.
    ASSERT_TRUE(RunUntil([&] { return !Events().empty(); }));
    EXPECT_NEAR(ctx.time->RealtimeExact() - start, 3.0, 0.05);
    EXPECT_TRUE(overlay->ActiveSelf());
    ASSERT_TRUE(RunUntil([&] { return !overlay->ActiveSelf(); }));
    EXPECT_NEAR(ctx.time->RealtimeExact() - start, 3.5, 0.05);
    EXPECT_EQ(OnScreen(), "admob int-0");
    EXPECT_EQ(Events(), (Strings{"interstitial_call", "online_interstitial_call"}));
}

TEST_F(FlowsTest, ElsewhereTheInterstitialIsAskedForAfterOneSecondWithNoOverlay) {
    BuildReady({.admob = {{"formats", {{"interstitial", {{"fill", 0.0}}}}}}});
    LoadInterstitial(MAX);
    Mark();
    const double start = ctx.time->RealtimeExact();
    ads->ShowInterstitial_Splash_Gameplay(-1, true);
    // The overlay is sampled throughout the wait, because one that came up and went away again
    // would be missed by a single check at the end.
    bool overlaySeen = false;
    ASSERT_TRUE(RunUntil([&] {
        overlaySeen = overlaySeen || overlay->ActiveSelf();
        return !Events().empty();
    }));
    EXPECT_NEAR(ctx.time->RealtimeExact() - start, 1.0, 0.05);
    // The events so far show only that the request was made; this extra second lets the fallback's
    // ad open and log that it showed.
    Settle(1.0);
    EXPECT_FALSE(overlaySeen || overlay->ActiveSelf());
    EXPECT_EQ(OnScreen(), "max i0");
    EXPECT_EQ(Events(), (Strings{"interstitial_call", "online_interstitial_call", "fallback_interstitial",
                                 "fallback_interstitial_showed"}));
}

TEST_F(FlowsTest, TheSplashGameplayPairHasItsOwnViewFailFallback) {
    // MAX's ad would be on screen whichever pair was used, so the events decide. Only AdMob is set
    // to fail its shows, and with `{MAX, MAX}` it would never be asked, so no `viewfail_fallback`
    // event could appear.
    BuildReady(
        {.admob = {{"formats", {{"interstitial", {{"show_fail", 1.0}}}}}}, .configure = [](AdsManager& m) {
             m.Interstitial_Type = {MAX, MAX};  // not the pair this flow uses
             m.Interstitial_Type_Splash_GamePlay = {ADMOB, MAX};
         }});
    LoadInterstitial(ADMOB);
    LoadInterstitial(MAX);
    Mark();
    ads->ShowInterstitial_Splash_Gameplay(-1, true);
    // Covers the one-second wait before the request as well as the failed show and the fallback
    // that follows it.
    Settle(2.0);
    EXPECT_EQ(OnScreen(), "max i0");
    EXPECT_EQ(Events(), (Strings{"interstitial_call", "online_interstitial_call", "viewfail_fallback",
                                 "viewfail_fallback_showed"}));
}

TEST_F(FlowsTest, WithAllAdsOffTheSplashGameplayInterstitialDoesNothing) {
    BuildReady({.allads = "false"});
    ctx.scenes->Register("01", [](engine::Context&) {});
    // The gameplay scene is loaded because the overlay would come up at once there, so its absence
    // shows that the flow never began.
    ctx.scenes->LoadScene("01");
    engine.RunFrames(2);
    Mark();
    ads->ShowInterstitial_Splash_Gameplay(-1, true);
    EXPECT_FALSE(overlay->ActiveSelf());
    // Longer than the 3.5 s of the full flow, so a request that was merely delayed would still be
    // caught.
    Settle(5.0);
    EXPECT_EQ(Events(), Strings{});
    EXPECT_EQ(OnScreen(), "");
}

// The ad-loading wait.

TEST_F(FlowsTest, WithoutReachabilityTheWaitSetsTheTimeOutAtOnceAndEndsASecondAfterFirebase) {
    Build({.device = kOffline});
    const auto wait = ads->StartCoroutine(ads->WaitForAdLoading());
    // This holds with no frame run in between: starting the coroutine already executes it up to
    // its first wait.
    EXPECT_TRUE(ads->timeFinished);
    ASSERT_TRUE(RunUntil([&] { return firebase->Initialized(); }));
    // The second is counted from Firebase's initialisation, not from the start of the wait, so the
    // time Firebase itself needs does not affect the result.
    const double initialized = ctx.time->RealtimeExact();
    ASSERT_TRUE(RunUntil([&] { return !ctx.routines->IsRunning(wait); }));
    EXPECT_NEAR(ctx.time->RealtimeExact() - initialized, 1.0, 0.05);
}

TEST_F(FlowsTest, WithReachabilityTheWaitEndsWithRemoteDataAndTimesOutFifteenRealSecondsLater) {
    // The two seconds of latency keep the remote data away long enough for the wait to be a real
    // one.
    Build({.remote = {{"fetch", "success"}, {"latency_s", 2.0}}});
    const auto wait = ads->StartCoroutine(ads->WaitForAdLoading());
    ASSERT_TRUE(RunUntil([&] { return !ctx.routines->IsRunning(wait); }));
    EXPECT_TRUE(firebase->dataLoaded());
    // The end of the wait and the time-out are separate here: the wait is over as soon as the data
    // is in, while `timeFinished` follows later by itself.
    EXPECT_FALSE(ads->timeFinished);
    const double ended = ctx.time->RealtimeExact();
    // Stopping scaled time shows that the remaining 15 s run on real time, even after the wait's
    // own routine has ended.
    ctx.time->SetTimeScale(0);
    ASSERT_TRUE(RunUntil([&] { return ads->timeFinished; }, 20.0));
    EXPECT_NEAR(ctx.time->RealtimeExact() - ended, 15.0, 0.05);
}

// After an app-open ad closes, exactly the banner slots that were up before it come back: no
// banner the game had not shown, none left hidden.
struct ShownBefore {
    const char* name;
    // Slots 0 and 1 only. The MREC has its own flag because it is shown through a separate call.
    std::vector<int> banners;
    bool mrec;
};
class AppOpenBannersTest : public AdsFixture, public ::testing::WithParamInterface<ShownBefore> {};

TEST_P(AppOpenBannersTest, AfterAnAppOpenClosesExactlyTheBannersShownBeforeComeBack) {
    const ShownBefore& before = GetParam();
    BuildReady();
    LoadBanners(ADMOB);
    for (int index : before.banners) ads->ShowBanner(index);
    if (before.mrec) ads->ShowMRectBanner(-1);
    // Without a loaded app-open ad the request would take the fallback or retry path, and the
    // close that brings the banners back would not be the one under test.
    ASSERT_TRUE(RunUntil([&] { return ads->IsAppOpenAvailable(ADMOB); }));
    Settle(0.1);
    ads->Show_AppOpen(Callback{});
    Settle();
    ASSERT_EQ(OnScreen(), "admob ao-0");
    EXPECT_FALSE(AdMobBanner(0) || AdMobBanner(1) || AdMobBanner(2)) << "put away under the ad";
    gma->CloseShownAd();
    Settle();
    // For `AdaptiveOnly`, with banners `{1}`, slot 0 must stay down and slot 1 must return.
    // Restoring everything would fail on slot 0, and restoring nothing would fail on slot 1. MAX's
    // slots must stay empty as well, so the banners return on the network they came from.
    for (int index : {0, 1}) {
        const bool wanted =
            std::find(before.banners.begin(), before.banners.end(), index) != before.banners.end();
        EXPECT_EQ(AdMobBanner(index), wanted) << "banner " << index;
        EXPECT_FALSE(MaxBanner(index)) << "banner " << index;
    }
    EXPECT_EQ(AdMobBanner(2), before.mrec) << "MREC";
    EXPECT_FALSE(MaxMRec());
}

INSTANTIATE_TEST_SUITE_P(Slots, AppOpenBannersTest,
                         ::testing::Values(ShownBefore{"AdaptiveOnly", {1}, false},
                                           ShownBefore{"BothBanners", {0, 1}, false},
                                           ShownBefore{"AdaptiveAndMrec", {1}, true},
                                           ShownBefore{"None", {}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A foreground return while AdMob, the main network, cannot serve (its app-open ad loaded, the
// connection gone): AdMob says so, the fallback is tried, and the banners put away come back
// after MAX's ad (and, in the next test, at once when MAX has none either).
TEST_F(FlowsTest, AnAppOpenAdMobCannotServeFallsToMaxAndTheBannersComeBackAfterIt) {
    BuildReady();
    LoadBanners(ADMOB);
    ads->ShowBanner(1);
    // The order matters: the ad has to be loaded while there is a connection and the connection
    // dropped afterwards. That gives a network that holds an ad but cannot show it.
    ASSERT_TRUE(RunUntil([&] { return ads->IsAppOpenAvailable(ADMOB); }));
    Settle(0.1);
    SetOnline(false);
    ASSERT_TRUE(RunUntil([&] { return !admob->CanShowAd(); }));
    ads->Show_AppOpen(Callback{});
    EXPECT_FALSE(AdMobBanner(1));
    Settle();
    EXPECT_EQ(OnScreen(), "max a0");
    EXPECT_FALSE(AdMobBanner(1)) << "still away under the ad";
    max->CloseAd();
    Settle();
    EXPECT_TRUE(AdMobBanner(1));
    // Seeing the banner again is not enough; the hold itself must be released, or later banner
    // requests would still be under it.
    EXPECT_FALSE(ads->BannersHeld());
}

TEST_F(FlowsTest, AnAppOpenNeitherNetworkCanServeGivesTheBannersBackAtOnceAfterTheRetry) {
    BuildReady({.max = kNoAppOpen});
    LoadBanners(ADMOB);
    ads->ShowBanner(1);
    ASSERT_TRUE(RunUntil([&] { return ads->IsAppOpenAvailable(ADMOB); }));
    Settle(0.1);
    SetOnline(false);
    ASSERT_TRUE(RunUntil([&] { return !admob->CanShowAd(); }));
    ads->Show_AppOpen(Callback{});
    EXPECT_FALSE(AdMobBanner(1));
    Settle();
    // No ad opened, so no close can bring the banners back. The release has to come from the retry
    // that found nothing.
    EXPECT_EQ(OnScreen(), "");
    EXPECT_TRUE(AdMobBanner(1)) << "the banners never stay away for good";
    EXPECT_FALSE(ads->BannersHeld());
}

// The level's countdown to its next timed interstitial stops while one is on its way and runs
// again when it closes; a timed request that shows nothing lets it run again at once, so the
// timed interstitial never stops for the rest of the level.
struct CountdownProbe : KalvorSdk::Monetization::GameplayAdTimer {
    int resumed = 0;
    // Plays a level whose timed interstitial has been requested and which is now waiting to hear
    // how it went.
    bool TimedInterstitialRequested() const override { return true; }
    void ResumeTimedInterstitial() override { ++resumed; }
};

// Both networks come up empty, yet the countdown must be resumed exactly once: zero would leave it
// stopped, and two would mean the outcome was reported twice.
TEST_F(FlowsTest, ATimedInterstitialThatShowsNothingLetsTheCountdownRunAgain) {
    BuildReady({.admob = kNoInterstitials, .max = kNoInterstitials});
    CountdownProbe probe;
    // Registered together with the probe and kept in a local, so it lasts until the test ends.
    auto life = std::make_shared<engine::Life>();
    KalvorSdk::Monetization::GameplayAdTimer::Register(&probe, life);
    ads->ShowInterstitial_Splash_Gameplay(-1, true);
    Settle(2.0);
    EXPECT_EQ(Count("interstitial_call"), 1);
    EXPECT_EQ(probe.resumed, 1);
    // The probe is a local registered by address, so it has to be taken out before it goes out of
    // scope.
    KalvorSdk::Monetization::GameplayAdTimer::Unregister(&probe);
}

}  // namespace
}  // namespace adstest
