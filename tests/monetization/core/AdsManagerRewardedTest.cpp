// The facade's rewarded ads against both real adapters: the click events and their unique-click
// window, the not-available count, the fallback and view-fail fallback, and MAX's fixed index.

#include "AdsManagerFixture.h"

namespace adstest {
namespace {

class RewardedTest : public AdsFixture {
protected:
    int MaxRewardedLoads() const {
        int loads = 0;
        for (const auto& r : ctx.trace->Records("ad"))
            if (r["network"] == "max" && r["format"] == "rewarded" && r["action"] == "load") ++loads;
        return loads;
    }
};

const nlohmann::json kNoRewarded = {{"formats", {{"rewarded", {{"fill", 0.0}}}}}};

TEST_F(RewardedTest, OnlineRequestsWithNoAdAnywhereCountUpAndTheFirstOneWithAnAdResetsTheCount) {
    BuildReady({.admob = kNoRewarded});
    Calls calls;
    for (int i = 1; i <= 3; ++i) {
        ads->ShowRewarded(-1, true, calls.Note("success"), calls.Note("close"), calls.Note("fail"),
                          calls.Note("reward"));
        Settle(4.0);  // past the unique-click window
    }
    const Strings oneRequest = {"Game_RVD_Online_Click", "Game_RVD_Online_Unq_Click", "rewarded_click",
                                "rewarded_not_available", "online_rewarded_click"};
    Strings expected;
    for (int i = 1; i <= 3; ++i) {
        expected.insert(expected.end(), oneRequest.begin(), oneRequest.end());
        expected.push_back("RVD_AdNotAvailable" + std::to_string(i));
        expected.push_back("fallback_rewarded_not_available");
    }
    EXPECT_EQ(Events(), expected);
    EXPECT_EQ(ads->AdNotAvailable, 3);
    EXPECT_TRUE(calls.order.empty());

    LoadRewarded(MAX);
    Mark();
    ads->ShowRewarded(-1, true, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(ads->AdNotAvailable, 0);
    EXPECT_EQ(Events(), (Strings{"Game_RVD_Online_Click", "Game_RVD_Online_Unq_Click", "rewarded_click",
                                 "rewarded_available", "online_rewarded_click", "fallback_rewarded"}));
}

TEST_F(RewardedTest, OfflineRequestsNeitherCountNorReset) {
    // AdMob on both sides, so losing the connection leaves no network ready.
    BuildReady({.admob = kNoRewarded, .configure = [](AdsManager& m) { m.RVD_Type = {ADMOB, ADMOB}; }});
    ads->ShowRewarded(-1, true);
    ads->ShowRewarded(-1, true);
    ASSERT_EQ(ads->AdNotAvailable, 2);
    SetOnline(false);
    ASSERT_TRUE(RunUntil([&] { return !admob->CanShowAd(); }));
    Mark();
    ads->ShowRewarded(-1, true);
    EXPECT_EQ(Events(), (Strings{"Game_RVD_Offline_Click", "rewarded_click", "offline_rewarded_click"}));
    EXPECT_EQ(ads->AdNotAvailable, 2);
}

TEST_F(RewardedTest, TheUniqueClickIsLoggedOncePerThreeSecondsOfScaledTime) {
    BuildReady({.admob = kNoRewarded, .max = kNoRewarded});
    ads->ShowRewarded(-1, true);
    Settle(1.0);
    ads->ShowRewarded(-1, true);
    EXPECT_EQ(Count("Game_RVD_Online_Unq_Click"), 1);
    EXPECT_EQ(Count("Game_RVD_Online_Click"), 2);
    Settle(2.1);  // 3.1 s after the first
    ads->ShowRewarded(-1, true);
    EXPECT_EQ(Count("Game_RVD_Online_Unq_Click"), 2);

    // Paused, the window stands still.
    ctx.time->SetTimeScale(0);
    Settle(5.0);
    ads->ShowRewarded(-1, true);
    EXPECT_EQ(Count("Game_RVD_Online_Unq_Click"), 2);
    EXPECT_TRUE(ads->IsEventTimerDeactive);
    ctx.time->SetTimeScale(1);
    Settle(3.1);
    ads->ShowRewarded(-1, true);
    EXPECT_EQ(Count("Game_RVD_Online_Unq_Click"), 3);
}

// The window is measured on the clock, from the first click, and a click exactly at its end is
// a new unique click.
TEST_F(RewardedTest, ASecondClickIsUniqueFromThreeSecondsAfterTheFirstOn) {
    BuildReady({.admob = kNoRewarded, .max = kNoRewarded});
    struct Case {
        int frames;  // 60 a second
        bool unique;
    };
    int expected = 0;
    for (const Case c : {Case{174, false}, Case{180, true}, Case{186, true}}) {
        SCOPED_TRACE(c.frames);
        ads->ShowRewarded(-1, true);
        ++expected;
        engine.RunFrames(c.frames);
        ads->ShowRewarded(-1, true);
        if (c.unique) ++expected;
        EXPECT_EQ(Count("Game_RVD_Online_Unq_Click"), expected);
        Settle(4.0);  // the window (a new one, if the second click opened it) is over
        ASSERT_FALSE(ads->IsEventTimerDeactive);
    }
}

// A rewarded tap that no network can serve raises the facade's "not available" event, which the
// scenes bind to the "no video ad is ready" notice; one that shows an ad does not.
TEST_F(RewardedTest, ATapWithNoRewardedAdAnywhereRaisesTheNotAvailableEventOnce) {
    BuildReady({.admob = kNoRewarded});
    int raised = 0;
    ads->onRewardedNotAvailable.AddListener([&] { ++raised; });
    ads->ShowRewarded(-1, true);
    EXPECT_EQ(raised, 1);
    LoadRewarded(MAX);
    ads->ShowRewarded(-1, true);
    Settle();
    EXPECT_EQ(OnScreen(), "max r0");
    EXPECT_EQ(raised, 1);
}

TEST_F(RewardedTest, StartEventTimerOpensAWindowWithoutLogging) {
    BuildReady();
    ads->StartEventTimer();
    EXPECT_EQ(Events(), Strings{});
    ads->RVD_OnlineOffline_Events();
    EXPECT_EQ(Events(), Strings{"Game_RVD_Online_Click"});
}

TEST_F(RewardedTest, AFallbackShowLogsItsKeyAndPaysTheRewardOnce) {
    BuildReady({.admob = kNoRewarded});
    LoadRewarded(MAX);
    Mark();
    Calls calls;
    ads->ShowRewarded(-1, true, calls.Note("success"), calls.Note("close"), calls.Note("fail"),
                      calls.Note("reward"));
    Settle();
    EXPECT_EQ(OnScreen(), "max r0");
    max->EarnReward();
    max->CloseAd();
    Settle();
    EXPECT_EQ(calls.order, (Strings{"success", "reward", "close"}));
    EXPECT_EQ(Count("fallback_rewarded"), 1);
    EXPECT_EQ(Count("fallback_rewarded_showed"), 1);
    EXPECT_EQ(Count("fallback_rewarded_close"), 1);
    EXPECT_EQ(Count("fallback_rewarded_failed"), 0);
}

TEST_F(RewardedTest, MaxAlwaysGetsItsOwnChoiceOfUnitAndReloadsAfterTheShow) {
    BuildReady({.configure = [](AdsManager& m) { m.RVD_Type = {MAX, ADMOB}; }});
    LoadRewarded(MAX);
    const int loads = MaxRewardedLoads();
    ads->ShowRewarded(1, false);
    Settle();
    EXPECT_EQ(OnScreen(), "max r0") << "the unit MAX loaded, not the caller's index 1";
    max->CloseAd();
    Settle();
    EXPECT_GT(MaxRewardedLoads(), loads) << "reloaded although the caller passed reload false";
}

TEST_F(RewardedTest, AMainNetworkShowFailureAsksTheFallbackWithItsOwnKey) {
    BuildReady({.admob = {{"formats", {{"rewarded", {{"show_fail", 1.0}}}}}}});
    LoadRewarded(ADMOB);
    LoadRewarded(MAX);
    Mark();
    Calls calls;
    ads->ShowRewarded(-1, true, calls.Note("success"), calls.Note("close"), calls.Note("fail"),
                      calls.Note("reward"));
    Settle();
    EXPECT_EQ(OnScreen(), "max r0");
    EXPECT_EQ(calls.order.front(), "fail");
    EXPECT_EQ(Count("viewfail_fallback_rewarded"), 1);
    max->EarnReward();
    max->CloseAd();
    Settle();
    EXPECT_EQ(Count("viewfail_fallback_rewarded_close"), 1);
    EXPECT_EQ(std::count(calls.order.begin(), calls.order.end(), "reward"), 1);
}

}  // namespace
}  // namespace adstest
