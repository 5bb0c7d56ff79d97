// The AdMob manager: start-up, the load queue and its pump, the show contracts the facade
// relies on, and the shared services.

#include "AdMobFixture.h"

#include "engine/core/Dispatcher.h"

namespace admobtest {
namespace {

using AdManagerTest = AdMobTest;

// Takes the ad manager from start-up to showing ads against a simulated platform and checks its
// contracts. Load requests made before it can show ads wait in a queue, which a pump empties one
// at a time with a delay between them; requests that come up offline return to the queue. Show
// calls report through per-call callbacks, manager events and active flags that also hold back app
// open ads. Most tests call BuildReady first, while those about start-up or the queue use Build
// and wait for CanShowAd themselves.
TEST_F(AdManagerTest, StartsUpThroughConnectivityConsentAndInitialisation) {
    Build();
    EXPECT_FALSE(manager->CanShowAd());
    ASSERT_TRUE(RunUntil([&] { return manager->CanShowAd(); }));
    EXPECT_TRUE(manager->_gdprConcluded);
    EXPECT_TRUE(manager->_initialized);
    EXPECT_TRUE(sim->RaisesAdEventsOnMainThread());
    EXPECT_TRUE(log.Contains("AdMob Initialized Successfully!"));
    EXPECT_EQ(AdManager::Main.Get(), manager);
}

TEST_F(AdManagerTest, LoadsAskedForBeforeInitialisationRunInOrderOneDelayApart) {
    Build();
    manager->LoadInterstitialAd(1, nullptr, nullptr, nullptr);
    manager->LoadRewardedAd(0, nullptr, nullptr, nullptr);
    // Both loads sit in the queue and nothing has reached the platform, because the manager cannot
    // show ads yet.
    EXPECT_EQ(manager->_adLoadRequests.size(), 2u);
    EXPECT_EQ(Requests(), 0);
    ASSERT_TRUE(RunUntil([&] { return Requests() == 2; }));
    const auto requests = AdRecords("request");
    EXPECT_EQ(requests[0]["unit"], "int-B");
    EXPECT_EQ(requests[1]["unit"], "rw-A");
    // The difference between the two recorded request times must match the pump's delay to within
    // 0.05 s.
    const double gap = requests[1]["t"].get<double>() - requests[0]["t"].get<double>();
    EXPECT_NEAR(gap, manager->_loadRequestsDelay, 0.05);
    EXPECT_TRUE(manager->_adLoadRequests.empty());
}

TEST_F(AdManagerTest, QueuedLoadThatRunsWhileOfflineGoesBackToTheEndOfTheQueue) {
    Build([&] { manager->_loadRequestsDelay = 0.5f; });
    ASSERT_TRUE(RunUntil([&] { return manager->CanShowAd(); }));
    SetOnline(false);
    // Going offline is not noticed at once, so the test waits for the manager's state to change
    // before it asks for loads.
    RunUntil([&] { return !manager->CanShowAd(); });
    manager->LoadInterstitialAd(0, nullptr, nullptr, nullptr);
    manager->LoadRewardedAd(0, nullptr, nullptr, nullptr);
    // While offline the pump does not run; a queued request run by hand re-queues itself.
    Callback first = manager->_adLoadRequests.front();
    // The queue holds int-A and then rw-A. Taking int-A from the front and running it offline puts
    // it behind rw-A, so the size is 2 again and rw-A goes out first after reconnection.
    manager->_adLoadRequests.pop_front();
    first();
    ASSERT_EQ(manager->_adLoadRequests.size(), 2u);
    EXPECT_EQ(Requests(), 0);
    SetOnline(true);
    ASSERT_TRUE(RunUntil([&] { return Requests() == 2; }));
    EXPECT_EQ(RequestedUnits(), (std::vector<std::string>{"rw-A", "int-A"}));
}

TEST_F(AdManagerTest, PumpKeepsARequestThatComesUpWhileOfflineAndRunsItAfterReconnection) {
    Build([&] { manager->_loadRequestsDelay = 1.0f; });
    manager->LoadInterstitialAd(0, nullptr, nullptr, nullptr);
    manager->LoadRewardedAd(1, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return Requests() == 1; }));
    RunFor(0.2);  // the first load completes while online
    // With a one-second delay, and 0.2 s gone since the first request, the second one is still
    // about 0.8 s away from its turn and so comes up offline.
    SetOnline(false);
    RunFor(3);
    EXPECT_EQ(Requests(), 1) << "the second request came up offline";
    EXPECT_EQ(manager->_adLoadRequests.size(), 1u) << "and went back into the queue";
    SetOnline(true);
    ASSERT_TRUE(RunUntil([&] { return Requests() == 2; }));
    // Each unit is requested once, so the trip back into the queue neither loses the request nor
    // doubles it.
    EXPECT_EQ(RequestedUnits(), (std::vector<std::string>{"int-A", "rw-B"}));
}

TEST_F(AdManagerTest, ReloadDueWhileOfflineIsQueuedAndTheOwnerCountReset) {
    BuildReady();
    // A load by index that fails schedules a unit retry after 2 s.
    sim->ForceNextLoadFail();
    manager->LoadInterstitialAd(0, nullptr, nullptr, nullptr);
    // The count reaches 1 once the failed load has been noted and its retry is under way.
    ASSERT_TRUE(RunUntil([&] { return interstitial->_interstitialAdUnits[0]._adRequestsSent == 1; }));
    SetOnline(false);
    // Three seconds take the clock past the two-second retry delay, so the retry falls due while
    // there is no connection.
    RunFor(3);
    EXPECT_EQ(interstitial->_interstitialAdUnits[0]._adRequestsSent, 0)
        << "the no-connection callback resets";
    EXPECT_EQ(manager->_adLoadRequests.size(), 1u);
    // Only the first, failed request has reached the platform; the retry waits in the queue until
    // the connection is back.
    EXPECT_EQ(Requests("int-A"), 1);
    SetOnline(true);
    ASSERT_TRUE(RunUntil([&] { return Requests("int-A") == 2; }));
    ASSERT_TRUE(RunUntil([&] { return interstitial->IsAdAvailable(0); }));
}

TEST_F(AdManagerTest, DisplayRewardedOfflineFiresNotAvailableAndNoCallback) {
    BuildReady();
    manager->LoadRewardedAd(0, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return rewarded->IsAdAvailable(0); }));
    SetOnline(false);
    RunUntil([&] { return !manager->CanShowAd(); });
    int notAvailable = 0, called = 0;
    manager->_onAdNotAvailable.AddListener([&] { ++notAvailable; });
    manager->RewardedAdEvents.OnAdCalled.AddListener([&] { ++called; });
    Calls calls;
    manager->DisplayRewardedAd(0, true, calls.Note("open"), calls.Note("close"), calls.Note("success"),
                               calls.Note("fail"), calls.Note("reward"));
    // Gives a late callback time to show up, so the empty list below means that none was merely
    // delayed.
    RunFor(2);
    EXPECT_EQ(notAvailable, 1);
    // OnAdCalled reports the attempt to show an ad, so it fires even though nothing can be shown.
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(calls.order.empty());
    // No show was passed to the platform, although a loaded ad was at hand.
    EXPECT_TRUE(AdRecords("show").empty());
}

TEST_F(AdManagerTest, DisplayRewardedWithNothingLoadedFiresNotAvailable) {
    BuildReady();
    int notAvailable = 0;
    manager->_onAdNotAvailable.AddListener([&] { ++notAvailable; });
    manager->DisplayRewardedAd(-1, true, nullptr, nullptr, nullptr, nullptr, nullptr);
    // No frame runs between the call and this check, so the event has to fire inside
    // DisplayRewardedAd.
    EXPECT_EQ(notAvailable, 1);
}

TEST_F(AdManagerTest, DisplayInterstitialOfflineFiresOnlyOnAdCalled) {
    BuildReady();
    manager->LoadInterstitialAd(0, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return interstitial->IsAdAvailable(0); }));
    SetOnline(false);
    RunUntil([&] { return !manager->CanShowAd(); });
    int called = 0, notAvailable = 0;
    manager->InterstitialAdEvents.OnAdCalled.AddListener([&] { ++called; });
    manager->_onAdNotAvailable.AddListener([&] { ++notAvailable; });
    Calls calls;
    manager->DisplayInterstitialAd(0, true, calls.Note("open"), calls.Note("close"), nullptr,
                                   calls.Note("fail"));
    RunFor(2);
    EXPECT_EQ(called, 1);
    // Unlike a rewarded ad, an interstitial that cannot be shown offline does not raise the
    // not-available event.
    EXPECT_EQ(notAvailable, 0);
    EXPECT_TRUE(calls.order.empty());
    // A flag left set here would go on blocking app open ads although no interstitial is on
    // screen.
    EXPECT_FALSE(manager->InterstitialAdActive);
}

TEST_F(AdManagerTest, FailedRewardedShowRunsViewFailThenNotAvailable) {
    BuildReady();
    // A failure rate of 1 makes the rewarded show fail for certain, while loading still succeeds.
    sim->MutableProfile().For(platform::gma::ProfileFormat::Rewarded).show_fail = 1.0;
    manager->LoadRewardedAd(0, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return rewarded->IsAdAvailable(0); }));
    Calls calls;
    manager->_onAdNotAvailable.AddListener(calls.Note("notAvailable"));
    manager->DisplayRewardedAd(0, false, calls.Note("open"), calls.Note("close"), calls.Note("success"),
                               calls.Note("fail"), calls.Note("reward"));
    // Raised during the call itself, before the platform has reported whether the show worked; the
    // failure has to take it down again.
    EXPECT_TRUE(manager->RewardedAdActive);
    ASSERT_TRUE(RunUntil([&] { return !calls.order.empty(); }));
    RunFrames(3);
    // The whole list is compared, so open, close, success and reward must all stay silent. The
    // caller's own callback runs before the manager's event.
    EXPECT_EQ(calls.order, (std::vector<std::string>{"fail", "notAvailable"}));
    EXPECT_FALSE(manager->RewardedAdActive);
    EXPECT_TRUE(
        log.Contains("Rewarded ad Failed to Show. " +
                     platform::gma::AdError{0, "The ad failed to show full screen content."}.ToString()));
}

TEST_F(AdManagerTest, ActiveFlagsHoldFromShowUntilCloseAndBlockAppOpen) {
    BuildReady();
    manager->LoadInterstitialAd(0, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return interstitial->IsAdAvailable(0); }));
    EXPECT_TRUE(manager->CanShowAppOpenAd());
    manager->DisplayInterstitialAd(0, false, nullptr, nullptr, nullptr, nullptr);
    // The flag is up before the ad is on screen, which closes the gap in which an app open ad
    // could start.
    EXPECT_TRUE(manager->InterstitialAdActive);
    EXPECT_FALSE(manager->CanShowAppOpenAd());
    ASSERT_TRUE(RunUntil([&] { return sim->HasShownAd(); }));
    sim->CloseShownAd();
    // The close reaches the manager some frames later, so the test waits for the flag before it
    // asks about app open ads again.
    ASSERT_TRUE(RunUntil([&] { return !manager->InterstitialAdActive; }));
    EXPECT_TRUE(manager->CanShowAppOpenAd());
}

TEST_F(AdManagerTest, GenerateAdRequestAddsTheCollapsibleExtraOnlyWhenAsked) {
    BuildReady();
    const platform::gma::AdRequest collapsible = manager->GenerateAdRequest(true, nullptr);
    // The whole map is compared, so no other extra may slip into the request.
    EXPECT_EQ(collapsible.Extras, (std::map<std::string, std::string>{{"collapsible", "bottom"}}));
    EXPECT_TRUE(manager->GenerateAdRequest(false, nullptr).Extras.empty());
}

TEST_F(AdManagerTest, BroadcastAdResultRunsOneFrameUpdateLaterNeverAtOnce) {
    BuildReady();
    int ran = 0;
    manager->BroadcastAdResult([&] { ++ran; });
    // A null callback is accepted and leaves the count alone.
    manager->BroadcastAdResult(nullptr);
    EXPECT_EQ(ran, 0);
    engine.Tick();
    EXPECT_EQ(ran, 1);
    // A second tick shows that a callback is dropped once it has run and is not repeated.
    engine.Tick();
    EXPECT_EQ(ran, 1);
    // GenerateAdRequest broadcasts its request event the same way.
    manager->GenerateAdRequest(false, [&] { ++ran; });
    // Still 1 straight after the call: the request event waits for the next tick, like other
    // broadcasts.
    EXPECT_EQ(ran, 1);
    engine.Tick();
    EXPECT_EQ(ran, 2);
}

TEST_F(AdManagerTest, RetryDelayDoublesUpToSixtyFourSeconds) {
    // The delay is 2 to the power k + 1, held at 64: k = 0 gives 2, k = 5 gives 64, and k = 6
    // would give 128 but stays at 64.
    const std::vector<float> expected{2, 4, 8, 16, 32, 64, 64, 64};
    for (int k = 0; k < static_cast<int>(expected.size()); ++k)
        EXPECT_EQ(AdManager::RetryDelay(k), expected[k]) << k;
}

TEST_F(AdManagerTest, StopReloadingStopsAPendingReload) {
    BuildReady();
    int ran = 0;
    const engine::RoutineHandle handle = manager->ReloadAd(
        1.0f, [&] { ++ran; }, nullptr);
    manager->StopReloading(handle);
    // An empty handle names no routine, so a caller may stop a reload without first checking that
    // one was started.
    manager->StopReloading({});
    // Twice the reload's delay, so a reload that was still alive would have run.
    RunFor(2);
    EXPECT_EQ(ran, 0);
}

TEST_F(AdManagerTest, ReloadWaitsScaledTime) {
    BuildReady();
    int ran = 0;
    manager->ReloadAd(
        1.0f, [&] { ++ran; }, nullptr);
    // Frames go on at scale 0, but scaled time stands still, so three seconds of running use up
    // none of the reload's one-second wait.
    Ctx().time->SetTimeScale(0);
    RunFor(3);
    EXPECT_EQ(ran, 0);
    Ctx().time->SetTimeScale(1);
    // The full second is still left to wait, and 1.1 s at normal scale just covers it.
    RunFor(1.1);
    EXPECT_EQ(ran, 1);
}

TEST_F(AdManagerTest, SecondManagerIsDestroyed) {
    Build();
    auto& copy = Ctx().world->CreateGameObject("AdMobCopy");
    copy.AddComponent<AdManager>();
    engine.Tick();
    EXPECT_EQ(AdManager::Main.Get(), manager);
    // The whole object is gone after one tick, not just its manager component, so nothing else
    // should be kept on an object that may hold a second manager.
    EXPECT_EQ(Ctx().world->Find("AdMobCopy"), nullptr);
}

TEST_F(AdManagerTest, RestrictBackgroundAppOpenIsStoredOnTheAppOpenComponent) {
    Build();
    manager->SetRestrictBackgroundAppOpen(true);
    // The manager hands the setting to the app open component, and its own getter must agree with
    // the value stored there.
    EXPECT_TRUE(appOpen->RestrictBackgroundAppOpen);
    EXPECT_TRUE(manager->RestrictBackgroundAppOpen());
}

TEST_F(AdManagerTest, DevelopmentBuildLoadsTheSampleIdsOfEachFormat) {
    platform::device::DeviceProfile profile = plat->Device().Profile();
    profile.debugBuild = true;
    // The profile is changed before BuildReady, so the manager is already in a debug build when it
    // starts up and chooses its ids.
    plat->Device().SetProfile(profile);
    BuildReady();
    manager->LoadInterstitialAd(0, nullptr, nullptr, nullptr);
    manager->LoadRewardedAd(0, nullptr, nullptr, nullptr);
    manager->LoadRewardedInterstitialAd(0, nullptr, nullptr, nullptr);
    manager->LoadAppOpenAd(0, false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    manager->DisplayBannerAd(0, nullptr, nullptr, nullptr, nullptr);
    // One request for each of the five formats, in the order of the calls above. No frame runs in
    // between, so once the manager is ready these requests go out at once instead of waiting for
    // the pump's delay.
    EXPECT_EQ(RequestedUnits(),
              (std::vector<std::string>{
                  "ca-app-pub-3940256099942544/1033173712", "ca-app-pub-3940256099942544/5224354917",
                  "ca-app-pub-3940256099942544/5354046379", "ca-app-pub-3940256099942544/3419835294",
                  "ca-app-pub-3940256099942544/6300978111"}));
}

class LowMemoryTest : public AdMobTest {
protected:
    // Set in the constructor so that the small memory size is in place before the test body calls
    // Build.
    LowMemoryTest() { device["memory_mb"] = 512; }
};

// Stands in for the MAX start-up: it waits for the AdMob consent flow.
struct ConsentWaiter : engine::Component {
    bool proceeded = false;
    void Start() override { StartCoroutine(Run()); }
    engine::Routine Run() {
        // The wait is on the manager's own consent step, so proceeded turns true only if that step
        // finishes.
        co_await AdManager::Main->_waitForGDPR;
        proceeded = true;
    }
};

TEST_F(LowMemoryTest, MemoryBelowTheMinimumStopsAdMobAndWhatWaitsOnConsent) {
    Build();
    auto& waiterObject = Ctx().world->CreateGameObject("MaxStartUp");
    auto& waiter = waiterObject.AddComponent<ConsentWaiter>();
    manager->LoadInterstitialAd(0, nullptr, nullptr, nullptr);
    RunFor(10);
    // The connection is up, which rules it out as the reason why start-up goes no further.
    EXPECT_TRUE(detector->Available());
    EXPECT_FALSE(manager->CanShowAd());
    EXPECT_FALSE(manager->_gdprConcluded);
    EXPECT_FALSE(waiter.proceeded);
    // The load stays in the queue and is neither dropped nor sent, because the pump has nothing to
    // wait for but an initialisation that does not come.
    EXPECT_EQ(manager->_adLoadRequests.size(), 1u);
    EXPECT_EQ(Requests(), 0);
    // Start-up stops before the consent flow begins, which is why the waiter above never goes on.
    EXPECT_FALSE(log.Contains("Updating GDPR Consent Information..."));
}

}  // namespace
}  // namespace admobtest
