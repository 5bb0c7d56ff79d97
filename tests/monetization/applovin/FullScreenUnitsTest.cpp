// The MAX interstitial, rewarded and app-open units: rotation, back-off, callbacks, the reward
// once per show, the ad-timer restart, revenue reports and the app-open show rules.

#include "MaxFixture.h"

#include "engine/core/Scenes.h"
#include "engine/prefs/Prefs.h"
#include "monetization/core/AdsHandler.h"
#include "platform/appsflyer/AppsFlyerSimulation.h"
#include "platform/firebase/FirebaseSimulation.h"

#include <cstdlib>

namespace maxtest {
namespace {

using FullScreenTest = MaxFixture;

// Places MAX settings where the platform profile expects them, under "networks" and "max", so a
// test states just the settings it changes.
nlohmann::json MaxProfile(nlohmann::json max) { return {{"networks", {{"max", std::move(max)}}}}; }

// The delay is 2^min(n, 6) seconds after n failures in a row: 2, 4, 8 and so on up to 64. With no
// latency the failures fall at 0, 2, 6, 14, 30, 62, 126 and 190 s, so the 191 s run below sees
// eight of them.
TEST_F(FullScreenTest, AutomaticFailuresBackOffUpTo64SecondsAndASuccessResetsTo2) {
    Options o;
    o.profile = MaxProfile({{"load_latency_s", 0.0}, {"formats", {{"interstitial", {{"fill", 0.0}}}}}});
    BuildInitialized(o);
    inter->LoadInterstitialAdAuto();
    engine.RunFor(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1);

    const std::string prefix = "Applovin - Load failed: NoFill\nRetrying in ";
    std::vector<int> delays;
    // atoi reads the digits after the prefix and stops at the "s" that follows them.
    for (const auto& line : LinesStartingWith(prefix))
        delays.push_back(std::atoi(line.c_str() + prefix.size()));
    EXPECT_EQ(delays, (std::vector<int>{2, 4, 8, 16, 32, 64, 64, 64}));
    EXPECT_TRUE(log.Contains(prefix + "2s..."));
    // The retries really come after those delays of game time.
    const auto loads = AdTimes("load", "interstitial");
    ASSERT_GE(loads.size(), 7u);
    // The log only announces a delay; comparing the gaps between loads proves that it was kept.
    // Six gaps reach from 2 s to the first 64 s.
    for (std::size_t i = 1; i < 7; ++i) EXPECT_NEAR(loads[i] - loads[i - 1], delays[i - 1], 0.1) << i;
    // Eight failures over three units in turn give unit 0 the first, fourth and seventh.
    EXPECT_EQ(
        LinesStartingWith("Applovin - Interstitial ad failed to load at index : 0 with error code: NoFill")
            .size(),
        3u);  // units 0, 1, 2 take turns

    // One success, then the next failure waits 2 s again.
    log.Clear();
    // The waiting retry is due at 254 s and the clock stands at 191 s, so the next 64 s include it
    // and the forced success applies to that load.
    max->ForceNextLoad(Format::Interstitial, true);
    engine.RunFor(64);
    EXPECT_EQ(inter->_interstitialRetryAttempt, 0);
    inter->LoadInterstitialAdAuto();
    // Long enough for the failure but shorter than the 2 s retry, so exactly one line is expected.
    engine.RunFor(1);
    EXPECT_EQ(LinesStartingWith(prefix), std::vector<std::string>{prefix + "2s..."});
}

// Every failed show starts the next automatic load, and that load's failure schedules a retry:
// the retry replaces the one still waiting, so the chain stays one, however many shows failed.
TEST_F(FullScreenTest, FailedShowsInAutomaticModeKeepOneRetryChain) {
    // With no fill the shows find no ad, and the six of them add six loads to the first one, all
    // of which fail.
    Options o;
    o.profile = MaxProfile({{"load_latency_s", 0.0}, {"formats", {{"interstitial", {{"fill", 0.0}}}}}});
    BuildInitialized(o);
    inter->LoadInterstitialAdAuto();
    Settle(0.5);
    for (int i = 0; i < 6; ++i) {
        manager->DisplayInterstitialAd(-1, true, nullptr, nullptr, nullptr, nullptr);
        // Half a second is less than the shortest delay of 2 s, so no retry fires between two
        // shows and each load can be put down to a show.
        Settle(0.5);
    }
    const std::size_t afterShows = AdTimes("load", "interstitial").size();
    EXPECT_EQ(afterShows, 7u) << "the first load and one per failed show";
    // Seven failures in a row: one retry waits, 64 s (2^min(7, 6)) after the last failure.
    engine.RunFor(63);
    EXPECT_EQ(AdTimes("load", "interstitial").size(), afterShows);
    engine.RunFor(2);
    EXPECT_EQ(AdTimes("load", "interstitial").size(), afterShows + 1);
}

// In automatic mode a close loads the next unit. After the first load, three rounds of show and
// close load units 1, 2 and then 0 again.
TEST_F(FullScreenTest, AutomaticLoadsRotateThroughTheUnits) {
    BuildInitialized();
    inter->LoadInterstitialAdAuto();
    Settle();
    for (int i = 0; i < 3; ++i) {
        manager->DisplayInterstitialAd(-1, true, nullptr, nullptr, nullptr, nullptr);
        Settle();
        max->CloseAd();
        Settle();
    }
    EXPECT_EQ(Ads("load"), (std::vector<std::string>{"interstitial i0", "interstitial i1", "interstitial i2",
                                                     "interstitial i0"}));
    EXPECT_EQ(Ads("show"),
              (std::vector<std::string>{"interstitial i0", "interstitial i1", "interstitial i2"}));
    // The index has already moved past the last load: unit 0 was loaded, so unit 1 is next.
    EXPECT_EQ(inter->_adIDIndex, 1);
}

// The show requests unit 2, but unit 0 holds the loaded ad and is the one shown. The unit's own
// reload flag stays off, since otherwise the close would load unit 0 again beside the next unit.
TEST_F(FullScreenTest, AutomaticModeShowsTheLoadedUnitWhateverIndexIsAskedAndNeverReloadsTheUnit) {
    BuildInitialized();
    inter->LoadInterstitialAdAuto();  // unit 0
    Settle();
    inter->ShowInterstitialAd(2, true, nullptr, nullptr, nullptr);
    EXPECT_TRUE(log.Contains("Applovin - Showing Interstitial ad at index : 0 with ID : i0"));
    EXPECT_FALSE(inter->_interstitialAdUnits[0]._reloadInterstitialAdOnComplete);
    Settle();
    max->CloseAd();
    Settle();
    // Only the component's automatic reload, of the next unit.
    EXPECT_EQ(Ads("load"), (std::vector<std::string>{"interstitial i0", "interstitial i1"}));
}

TEST_F(FullScreenTest, LoadingAnAlreadyLoadedUnitRecordsItWithoutTheSuccessCallback) {
    BuildInitialized();
    std::vector<std::string> calls;
    inter->LoadInterstitialAd(1, false, Note(calls, "first"), nullptr);
    Settle();
    // Loading unit 0 moves the recorded index away from 1, so that the repeated load of unit 1
    // below has a visible effect on it.
    inter->LoadInterstitialAd(0, false, nullptr, nullptr);
    Settle();
    ASSERT_EQ(inter->_loadedAdIndex, 0);
    // The unit still holds its ad, so this call returns early: it records the index, but neither
    // stores the new flag nor runs the new callback.
    inter->LoadInterstitialAd(1, true, Note(calls, "second"), nullptr);
    Settle();
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    EXPECT_EQ(inter->_loadedAdIndex, 1);
    EXPECT_TRUE(log.Contains("Applovin - Interstitial ad at index : 1 with ID : i1 already loaded"));
    EXPECT_FALSE(inter->_interstitialAdUnits[1]._reloadInterstitialAdOnLoadFail) << "stored flags untouched";
}

// A manual load with the reload flag set retries the same unit and does not rotate. The attempts
// fall at 0, 2 and 6 s, and the fourth would come at 14 s, outside the 7 s run.
TEST_F(FullScreenTest, ManualLoadFailureRetriesTheUnitWithBackOff) {
    Options o;
    o.profile = MaxProfile({{"load_latency_s", 0.0}, {"fill", 0.0}});
    BuildInitialized(o);
    std::vector<std::string> calls;
    rewarded->LoadRewardedAd(1, true, nullptr, Note(calls, "fail"));
    engine.RunFor(2 + 4 + 1);
    EXPECT_EQ(Ads("load"), (std::vector<std::string>{"rewarded r1", "rewarded r1", "rewarded r1"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"fail", "fail", "fail"}));  // the stored callback repeats
    EXPECT_EQ(rewarded->_rewardedAdUnits[1]._rewardedRetryAttempt, 3);
    EXPECT_TRUE(LinesStartingWith("Applovin - Load failed").empty()) << "manual mode has no automatic retry";
}

// The network may report a reward more than once for the same show. Both reports are logged, but
// the reward callback runs for the first one alone.
TEST_F(FullScreenTest, RewardReportedTwiceIsPaidOnce) {
    Options o;
    o.profile = MaxProfile({{"reward_twice", true}});
    BuildInitialized(o);
    rewarded->LoadRewardedAd(0, false, nullptr, nullptr);
    Settle();
    std::vector<std::string> calls;
    manager->DisplayRewardedAd(0, -1, false, Note(calls, "close"), Note(calls, "view"), Note(calls, "fail"),
                               Note(calls, "reward"));
    // Set as soon as the show is requested, before a frame has run.
    EXPECT_TRUE(manager->RewardedAdActive);
    Settle();
    max->EarnReward();
    Settle();
    max->CloseAd();
    Settle();
    EXPECT_EQ(calls, (std::vector<std::string>{"view", "reward", "close"}));
    EXPECT_EQ(LinesStartingWith("Applovin - Rewarded ad received reward at index : 0").size(), 2u);
    EXPECT_FALSE(manager->RewardedAdActive);
}

// Here the reward arrives after the close, so closing must not drop the reward callback. The
// second report still has to be ignored.
TEST_F(FullScreenTest, RewardReportedAfterTheCloseStillPaysOnce) {
    Options o;
    o.profile = MaxProfile({{"reward_after_close", true}, {"reward_twice", true}});
    BuildInitialized(o);
    rewarded->LoadRewardedAd(0, false, nullptr, nullptr);
    Settle();
    std::vector<std::string> calls;
    manager->DisplayRewardedAd(0, -1, false, Note(calls, "close"), Note(calls, "view"), nullptr,
                               Note(calls, "reward"));
    Settle();
    max->EarnReward();
    // The close follows without a frame in between; the profile then delivers the reward after it,
    // as the order of the callbacks below confirms.
    max->CloseAd();
    Settle();
    EXPECT_EQ(calls, (std::vector<std::string>{"view", "close", "reward"}));
    EXPECT_EQ(LinesStartingWith("Applovin - Rewarded ad received reward at index : 0").size(), 2u);
}

// Without a reward report the close callback runs alone: for rewarded ads a close does not pay,
// unlike for interstitials, where it does.
TEST_F(FullScreenTest, RewardedClosedBeforeTheRewardGivesNone) {
    BuildInitialized();
    rewarded->LoadRewardedAd(0, false, nullptr, nullptr);
    Settle();
    std::vector<std::string> calls;
    manager->DisplayRewardedAd(0, -1, false, Note(calls, "close"), nullptr, nullptr, Note(calls, "reward"));
    Settle();
    max->CloseAd();
    Settle();
    EXPECT_EQ(calls, std::vector<std::string>{"close"});
}

TEST_F(FullScreenTest, RewardedShowWithNothingReadyOnlyWarnsAboutTheLoadedUnit) {
    BuildInitialized();
    // Set by hand, with no ad loaded, to show that the warning names the unit recorded here, r1.
    rewarded->_loadedAdIndex = 1;
    std::vector<std::string> calls;
    manager->DisplayRewardedAd(-1, -1, true, Note(calls, "close"), Note(calls, "view"), Note(calls, "fail"),
                               Note(calls, "reward"));
    Settle();
    // Even the fail callback stays silent: the show never started, so there is nothing to report
    // as failed.
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(manager->RewardedAdActive);
    EXPECT_TRUE(Ads("show").empty());
    const auto lines = log.Lines();
    // Compared as a whole line, so both the level and the text have to match.
    const engine::CaptureSink::Line expected{engine::LogLevel::Warning,
                                             "Applovin - Rewarded ad not ready at index : 1 with ID : r1"};
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end());
}

TEST_F(FullScreenTest, RewardedShowAndFailureAreLoggedAsEvents) {
    BuildInitialized();
    // Waits until Firebase is up, because the test reads the events that arrive there.
    ASSERT_TRUE(
        engine.RunUntil([] { return KalvorSdk::Firebase::FirebaseManager::Main->Initialized(); }, 2.0));
    rewarded->LoadRewardedAd(0, false, nullptr, nullptr);
    rewarded->LoadRewardedAd(1, false, nullptr, nullptr);
    Settle();
    std::vector<std::string> calls;
    manager->DisplayRewardedAd(0, -1, false, nullptr, Note(calls, "view"), nullptr, nullptr);
    Settle();
    max->CloseAd();
    Settle();  // the close reaches the unit before the next show
    max->ForceNextShowFail(Format::Rewarded);
    manager->DisplayRewardedAd(1, -1, false, nullptr, nullptr, Note(calls, "fail"), nullptr);
    Settle();
    EXPECT_EQ(calls, (std::vector<std::string>{"view", "fail"}));
    std::vector<std::string> names;
    // rfind with position 0 tests for the prefix, which leaves out events of other kinds.
    for (const auto& name : platform->Firebase().EventNames())
        if (name.rfind("rewarded_", 0) == 0) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"rewarded_showed", "rewarded_failed"}));
    EXPECT_FALSE(manager->RewardedAdActive);
}

// Goes through three shows: a display failure, a normal close with a timed interstitial requested,
// and a normal close without such a request. Only the second resumes the timer and stores its
// value.
TEST_F(FullScreenTest, InterstitialCloseRestartsTheAdTimerButADisplayFailureDoesNot) {
    BuildInitialized();
    FakeAdTimer timer;
    timer.requested = true;
    // Handed over with the timer at registration and kept in this scope, so it lasts as long as
    // the test uses the timer.
    auto life = std::make_shared<engine::Life>();
    KalvorSdk::Monetization::GameplayAdTimer::Register(&timer, life);

    inter->LoadInterstitialAd(0, false, nullptr, nullptr);
    Settle();
    max->ForceNextShowFail(Format::Interstitial);
    std::vector<std::string> calls;
    manager->DisplayInterstitialAd(0, false, Note(calls, "close"), nullptr, Note(calls, "fail"), nullptr);
    Settle();
    EXPECT_EQ(calls, std::vector<std::string>{"fail"});
    EXPECT_EQ(timer.resumed, 0);
    // The missing key shows that the failure did not write the stored time either.
    EXPECT_FALSE(ctx.prefs->HasKey("AdTimer"));
    EXPECT_FALSE(manager->InterstitialAdActive);

    // The failed show used up the ad, so the unit is loaded again before the next attempt.
    inter->LoadInterstitialAd(0, false, nullptr, nullptr);
    Settle();
    manager->DisplayInterstitialAd(0, false, Note(calls, "close"), nullptr, nullptr, nullptr);
    Settle();
    max->CloseAd();
    Settle();
    EXPECT_EQ(timer.resumed, 1);
    EXPECT_FLOAT_EQ(ctx.prefs->GetFloat("AdTimer"), 45.0f);
    EXPECT_FALSE(ctx.prefs->Dirty()) << "the store is saved";
    EXPECT_TRUE(log.Contains("ADVAL000_45"));

    // No timed interstitial asked for: nothing happens.
    timer.requested = false;
    inter->LoadInterstitialAd(0, false, nullptr, nullptr);
    Settle();
    manager->DisplayInterstitialAd(0, false, nullptr, nullptr, nullptr, nullptr);
    Settle();
    max->CloseAd();
    Settle();
    // Still the single restart from the show before.
    EXPECT_EQ(timer.resumed, 1);
    // The timer is a local variable, so its registration has to end before the test returns.
    KalvorSdk::Monetization::GameplayAdTimer::Unregister(&timer);
}

// With no fill both loads fail, which lets one count tell them apart: the interstitial restarts
// the timer and the rewarded ad does not.
TEST_F(FullScreenTest, InterstitialLoadFailureRestartsTheAdTimer) {
    Options o;
    o.profile = MaxProfile({{"fill", 0.0}});
    BuildInitialized(o);
    FakeAdTimer timer;
    timer.requested = true;
    auto life = std::make_shared<engine::Life>();
    KalvorSdk::Monetization::GameplayAdTimer::Register(&timer, life);
    inter->LoadInterstitialAd(0, false, nullptr, nullptr);
    rewarded->LoadRewardedAd(0, false, nullptr, nullptr);
    Settle();
    EXPECT_EQ(timer.resumed, 1) << "only the interstitial's failure";
    KalvorSdk::Monetization::GameplayAdTimer::Unregister(&timer);
}

// Uses a revenue, network and currency of its own, so values that appear in the reports must have
// come from the paid event. Attribution receives the amount and currency; analytics receives one
// event with all six parameters.
TEST_F(FullScreenTest, PaidImpressionGoesToAttributionThenToAnalyticsWithSixParameters) {
    Options o;
    o.profile = MaxProfile({{"revenue", 0.0375}, {"network_name", "Mintegral"}, {"currency", "EUR"}});
    BuildInitialized(o);
    inter->LoadInterstitialAd(2, false, nullptr, nullptr);
    Settle();
    manager->DisplayInterstitialAd(2, false, nullptr, nullptr, nullptr, nullptr);
    Settle();
    EXPECT_TRUE(log.Contains("Applovin - Interstitial ad paid at index : 2"));

    const auto revenues = platform->AppsFlyer().Revenues();
    ASSERT_EQ(revenues.size(), 1u);
    EXPECT_DOUBLE_EQ(revenues[0].data.eventRevenue, 0.0375);
    EXPECT_EQ(revenues[0].data.currencyIso4217Code, "EUR") << "the network's currency passes through";

    std::vector<platform::firebase::Parameter> params;
    int impressions = 0;
    for (const auto& e : platform->Firebase().Events())
        if (e.name == "ad_impression") {
            ++impressions;
            params = e.parameters;
        }
    using P = platform::firebase::Parameter;
    // The loop keeps the parameters of the last impression, so the count makes sure there was just
    // one.
    EXPECT_EQ(impressions, 1);
    // The vectors are compared element by element: order, names and types count, with the value
    // sent as a number and the rest as text.
    EXPECT_EQ(params, (std::vector<P>{P::Text("ad_platform", "AppLovin"), P::Text("ad_source", "Mintegral"),
                                      P::Text("ad_unit_name", "i2"), P::Text("ad_format", "INTER"),
                                      P::Number("value", 0.0375), P::Text("currency", "EUR")}));
}

// The ad is shown and closed as usual, but without a paid event neither attribution nor analytics
// hears of it: revenue reports depend on that event and not on the display.
TEST_F(FullScreenTest, NoPaidEventMeansNoRevenueReport) {
    Options o;
    o.profile = MaxProfile({{"no_paid_event", true}});
    BuildInitialized(o);
    inter->LoadInterstitialAd(0, false, nullptr, nullptr);
    Settle();
    manager->DisplayInterstitialAd(0, false, nullptr, nullptr, nullptr, nullptr);
    Settle();
    max->CloseAd();
    Settle();
    EXPECT_TRUE(platform->AppsFlyer().Revenues().empty());
    for (const auto& e : platform->Firebase().Events()) EXPECT_NE(e.name, "ad_impression");
}

TEST_F(FullScreenTest, AppOpenShowIsRefusedWhileAMaxInterstitialIsUp) {
    BuildInitialized();
    inter->LoadInterstitialAd(0, false, nullptr, nullptr);
    // The app-open ad is loaded as well, so the refusal below is due to the interstitial on screen
    // and not to a missing ad.
    appOpen->LoadAppOpenAd(0, false, false, nullptr, nullptr, nullptr, nullptr, nullptr);
    Settle();
    manager->DisplayInterstitialAd(0, false, nullptr, nullptr, nullptr, nullptr);
    Settle();
    int notAvailable = 0;
    int opened = 0;
    appOpen->_onAppOpenAdOpen.AddListener([&] { ++opened; });
    manager->ShowAppOpen(0, [&] { ++notAvailable; });
    Settle();
    EXPECT_EQ(notAvailable, 1);
    // The refusal runs the caller's callback and leaves the open event alone, so listeners do not
    // react to an ad that never appeared.
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(Ads("show") == std::vector<std::string>{"interstitial i0"});
    EXPECT_TRUE(log.Contains("AppOpen ad not ready at index : 0 with ID : a0"));
    // The line ends in "True" because a load has been requested before; the test for a show before
    // the first load expects "False".
    EXPECT_TRUE(log.Contains("Applovin AppOpen InitizliedTrue"));
}

TEST_F(FullScreenTest, AppOpenShowHidesTheBannersAndCloseRaisesItsEvent) {
    BuildInitialized();
    banner->LoadBannerAd(1);
    // The second bool requests a reload on completion, which explains the second load of a0 at the
    // end.
    appOpen->LoadAppOpenAd(0, false, true, nullptr, nullptr, nullptr, nullptr, nullptr);
    Settle();
    manager->ToggleBannerAd(1, true);
    ASSERT_TRUE(max->FindAdView(Format::Banner, "b1")->visible);
    std::vector<std::string> calls;
    appOpen->_onAppOpenAdOpen.AddListener(Note(calls, "open"));
    appOpen->_onAppOpenAdClose.AddListener(Note(calls, "close"));
    // Index 5 does not exist, yet the loaded unit 0 is shown and the callback for an unavailable
    // ad stays silent.
    manager->ShowAppOpen(5, Note(calls, "notAvailable"));
    // Checked before a frame runs: the banner leaves the screen within the call itself, ahead of
    // the ad's display.
    EXPECT_FALSE(max->FindAdView(Format::Banner, "b1")->visible);
    EXPECT_TRUE(log.Contains("Showing AppOpen ad at index : 0 with ID : a0"));
    EXPECT_TRUE(manager->AppOpenAdActive) << "an app-open ad on screen is a full-screen ad";
    Settle();
    EXPECT_TRUE(log.Contains("AppOpen ad displayed at applovine : 0"));
    max->CloseAd();
    Settle();
    EXPECT_FALSE(manager->AppOpenAdActive);
    EXPECT_EQ(calls, (std::vector<std::string>{"open", "close"}));
    EXPECT_TRUE(log.Contains("AppOpen ad closed at applovine : 0"));
    EXPECT_EQ(Ads("load"), (std::vector<std::string>{"banner b1", "app_open a0", "app_open a0"}))
        << "reloaded on complete";
}

// Nothing can be shown before the first load: the caller hears so, to turn to the other network.
TEST_F(FullScreenTest, AppOpenBeforeItsFirstLoadIsNotAvailable) {
    // No app-open load is made, although MAX itself is up. The callback is expected within the
    // call.
    BuildInitialized();
    int notAvailable = 0;
    manager->ShowAppOpen(0, [&] { ++notAvailable; });
    EXPECT_EQ(notAvailable, 1);
    EXPECT_TRUE(log.Contains("Applovin AppOpen InitizliedFalse"));
}

// The same loaded ad serves both halves: while restricted, a pause and resume leave it unused, and
// once the restriction is lifted the next resume shows it.
TEST_F(FullScreenTest, ResumeFromTheBackgroundShowsAnAppOpenAdUnlessRestricted) {
    BuildInitialized();
    appOpen->LoadAppOpenAd(0, false, false, nullptr, nullptr, nullptr, nullptr, nullptr);
    Settle();
    manager->SetRestrictBackgroundAppOpen(true);
    engine.SetApplicationPaused(true);
    engine.SetApplicationPaused(false);
    Settle();
    EXPECT_TRUE(Ads("show").empty());

    manager->SetRestrictBackgroundAppOpen(false);
    // The pause and the resume are checked separately, since the ad belongs to the return to the
    // game.
    engine.SetApplicationPaused(true);
    EXPECT_TRUE(Ads("show").empty()) << "not on pause";
    engine.SetApplicationPaused(false);
    Settle();
    EXPECT_EQ(Ads("show"), std::vector<std::string>{"app_open a0"});
}

// The app-open unit words its failure and retry lines without the "Applovin - " prefix the
// interstitial uses, so a search of the log by that prefix misses them. The first delay is 2 s
// here too.
TEST_F(FullScreenTest, AppOpenAutomaticFailureUsesItsOwnRetryLine) {
    Options o;
    o.profile = MaxProfile({{"fill", 0.0}, {"load_latency_s", 0.0}});
    BuildInitialized(o);
    appOpen->LoadAppOpenAdAuto();
    Settle();
    EXPECT_TRUE(log.Contains("AppOpen ad failed to load at index : 0 with error code: NoFill"));
    EXPECT_TRUE(log.Contains("Load failed: NoFill\nRetrying in 2s..."));
    EXPECT_TRUE(LinesStartingWith("Applovin - Load failed").empty());
}

}  // namespace
}  // namespace maxtest
