// The facade's interstitials against both real adapters: the request and outcome events, the
// fallback network, the view-fail fallback, and which callbacks run.

#include "AdsManagerFixture.h"

namespace adstest {
namespace {

using InterstitialTest = AdsFixture;

const nlohmann::json kNoInterstitials = {{"formats", {{"interstitial", {{"fill", 0.0}}}}}};
// Unlike a fill of 0.0, this lets the ad load and count as available; it fails only when it is
// shown. That is what separates the view-fail fallback from the ordinary one.
const nlohmann::json kFailingShows = {{"formats", {{"interstitial", {{"show_fail", 1.0}}}}}};

TEST_F(InterstitialTest, OnlineWithNothingLoadedLogsTheCallAndTheMissingFallbackAndRunsNoCallback) {
    struct Case {
        const char* name;
        AD_TYPE fallback;
        Strings events;
    };
    BuildReady({.admob = kNoInterstitials, .max = kNoInterstitials});
    // A value that matches neither network stands for "no fallback". The expected list then ends
    // after the online call, since there is no fallback to report as missing.
    const auto none = static_cast<AD_TYPE>(-1);
    const Case cases[] = {
        {"fallback ready",
         MAX,
         {"interstitial_call", "online_interstitial_call", "fallback_interstitial_not_available"}},
        {"no fallback network", none, {"interstitial_call", "online_interstitial_call"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pair is changed on the live facade, so both cases run against the same started
        // networks. `Mark` then keeps the first case's events out of the second.
        ads->Interstitial_Type = {ADMOB, c.fallback};
        Mark();
        Calls calls;
        ads->ShowInterstitial(-1, true, calls.Note("open"), calls.Note("close"), calls.Note("fail"));
        Settle();
        EXPECT_EQ(Events(), c.events);
        EXPECT_TRUE(calls.order.empty());
        EXPECT_EQ(OnScreen(), "");
    }
}

TEST_F(InterstitialTest, OfflineWithNothingLoadedLogsOnlyTheOfflineCall) {
    // Too little memory for either network to start, while the remote data still arrives
    // (an offline device would not fetch it).
    Build({.device = {{"reachable", true}, {"internet", true}, {"memory_mb", 500}}});
    // Only the remote data can be waited for, as neither network will become ready on this device.
    ASSERT_TRUE(RunUntil([&] { return firebase->dataLoaded(); }));
    Mark();
    Calls calls;
    ads->ShowInterstitial(-1, true, calls.Note("open"), calls.Note("close"), calls.Note("fail"));
    Settle();
    // The device reports a working connection, yet the call is logged as offline: the event
    // reflects whether an ad network is ready, not whether there is internet.
    EXPECT_EQ(Events(), (Strings{"interstitial_call", "offline_interstitial_call"}));
    EXPECT_TRUE(calls.order.empty());
}

TEST_F(InterstitialTest, AMainNetworkShowLogsNoFallbackEventsWhateverIndexIsAsked) {
    BuildReady();
    LoadInterstitial(ADMOB);
    // MAX is loaded too, so the missing fallback events come from AdMob being preferred and not
    // from an empty fallback.
    LoadInterstitial(MAX);
    Mark();
    Calls calls;
    ads->ShowInterstitial(5, true, calls.Note("open"), calls.Note("close"), calls.Note("fail"));
    Settle();
    EXPECT_EQ(OnScreen(), "admob int-0");
    gma->CloseShownAd();
    Settle();
    EXPECT_EQ(calls.order, (Strings{"open", "close"}));
    EXPECT_EQ(Events(), (Strings{"interstitial_call", "online_interstitial_call"}));
}

TEST_F(InterstitialTest, AFallbackShowLogsItsKeyThenShowedAndClose) {
    BuildReady({.admob = kNoInterstitials});
    LoadInterstitial(MAX);
    Mark();
    Calls calls;
    ads->ShowInterstitial(-1, false, calls.Note("open"), calls.Note("close"), calls.Note("fail"));
    // Read before any frame has run: the key records that the fallback was asked. The `_showed`
    // event has to wait until the ad has really opened.
    EXPECT_EQ(Events(), (Strings{"interstitial_call", "online_interstitial_call", "fallback_interstitial"}))
        << "the key at once";
    Settle();
    EXPECT_EQ(OnScreen(), "max i0");
    EXPECT_EQ(Events().back(), "fallback_interstitial_showed");
    max->CloseAd();
    Settle();
    EXPECT_EQ(Events(), (Strings{"interstitial_call", "online_interstitial_call", "fallback_interstitial",
                                 "fallback_interstitial_showed", "fallback_interstitial_close"}));
    EXPECT_EQ(calls.order, (Strings{"open", "close"}));
}

TEST_F(InterstitialTest, AMainNetworkShowFailureRunsOnViewFailThenAsksTheFallbackOnce) {
    BuildReady({.admob = kFailingShows});
    LoadInterstitial(ADMOB);
    LoadInterstitial(MAX);
    Mark();
    Calls calls;
    ads->ShowInterstitial(-1, true, calls.Note("open"), calls.Note("close"), calls.Note("fail"));
    Settle();
    // The caller's callbacks travel on to the fallback. AdMob's failure runs "fail", and MAX's ad
    // then runs "open" on the same set, so a caller must expect an open after a failure.
    EXPECT_EQ(calls.order, (Strings{"fail", "open"}));
    EXPECT_EQ(OnScreen(), "max i0");
    max->CloseAd();
    Settle();
    EXPECT_EQ(calls.order, (Strings{"fail", "open", "close"}));
    // The prefix tells the two routes apart: `viewfail_fallback` follows a show that failed,
    // `fallback_interstitial` a main network that had nothing to show.
    EXPECT_EQ(Events(), (Strings{"interstitial_call", "online_interstitial_call", "viewfail_fallback",
                                 "viewfail_fallback_showed", "viewfail_fallback_close"}));
}

TEST_F(InterstitialTest, WhenTheFallbackFailsTooOnViewFailRunsTwiceAndNothingMoreIsTried) {
    BuildReady({.admob = kFailingShows, .max = kFailingShows});
    LoadInterstitial(ADMOB);
    LoadInterstitial(MAX);
    Mark();
    Calls calls;
    ads->ShowInterstitial(-1, true, calls.Note("open"), calls.Note("close"), calls.Note("fail"));
    // Long enough for a further attempt to show up in the events, if one were made.
    Settle(2.0);
    // One "fail" for each network. A caller that acts on the failure has to cope with being told
    // twice for one request.
    EXPECT_EQ(calls.order, (Strings{"fail", "fail"}));
    EXPECT_EQ(OnScreen(), "");
    EXPECT_EQ(Events(), (Strings{"interstitial_call", "online_interstitial_call", "viewfail_fallback",
                                 "viewfail_fallback_failed"}));
}

// The facade shows the unit it found ready: after unit 0's first load failed, the retry filled
// unit 1, and the request shows that one instead of asking unit 0, which has nothing.
TEST_F(InterstitialTest, AWinWithUnitZeroFailedAndUnitOneLoadedShowsUnitOne) {
    // MAX is left empty so that only AdMob's second unit can satisfy the request.
    BuildReady({.max = kNoInterstitials});
    // Fails just the next load, which is the one requested on the following line, so the later
    // retry can succeed.
    gma->ForceNextLoadFail();
    admob->LoadInterstitialAd(-1, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return ads->IsInterstitialAvailable(ADMOB); }));
    // Both preconditions are asserted because the test means something only with unit 0 empty and
    // unit 1 filled.
    ASSERT_FALSE(admob->IsInterstitialAvailable(0));
    ASSERT_TRUE(admob->IsInterstitialAvailable(1));
    Calls calls;
    ads->ShowInterstitial(-1, true, calls.Note("open"), calls.Note("close"), calls.Note("fail"));
    Settle();
    EXPECT_EQ(OnScreen(), "admob int-1");
    EXPECT_FALSE(log.Contains("Interstitial Ad Not Ready"));
    gma->CloseShownAd();
    Settle();
    EXPECT_EQ(calls.order, (Strings{"open", "close"}));
}

// An interstitial that AdMob holds but cannot show (the connection dropped) is not "found": the
// request goes on to MAX's, and the call shows an ad.
TEST_F(InterstitialTest, AnInterstitialAdMobCannotServeNowLeavesTheRequestToMax) {
    BuildReady();
    LoadInterstitial(ADMOB);
    LoadInterstitial(MAX);
    SetOnline(false);
    ASSERT_TRUE(RunUntil([&] { return !admob->CanShowAd(); }));
    // Availability and the ability to show are separate questions: the ad still counts as loaded
    // although `CanShowAd` is already false. A choice made on availability alone would pick AdMob
    // here.
    ASSERT_TRUE(ads->IsInterstitialAvailable(ADMOB));
    Mark();
    ads->ShowInterstitial(-1, true);
    Settle();
    EXPECT_EQ(OnScreen(), "max i0");
    // AdMob is passed over before any show is tried, so this is the ordinary fallback key and not
    // the view-fail one.
    EXPECT_EQ(Events(), (Strings{"interstitial_call", "online_interstitial_call", "fallback_interstitial",
                                 "fallback_interstitial_showed"}));
}

}  // namespace
}  // namespace adstest
