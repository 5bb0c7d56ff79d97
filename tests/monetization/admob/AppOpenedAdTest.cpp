// AdMob app-open ads: unit 0 first, stored and show-time callbacks, the one reload after a
// close, the activity flag and the 4-hour refresh on real time.

#include "AdMobFixture.h"

namespace admobtest {
namespace {

class AppOpenTest : public AdMobTest {
protected:
    void LoadUnit(int i) {
        manager->LoadAppOpenAd(i, false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(RunUntil([&] { return appOpen->IsAdAvailable(i); }));
    }
};

TEST_F(AppOpenTest, ShowForUnitTwoShowsUnitZeroWhenItIsReady) {
    BuildReady();
    LoadUnit(0);
    LoadUnit(2);
    Calls calls;
    manager->ShowAppopenAd(2, calls.Note("show"), calls.Note("notAvailable"), nullptr, nullptr, nullptr);
    EXPECT_EQ(calls.order, (std::vector<std::string>{"show"})) << "onShow runs at once";
    EXPECT_TRUE(log.Contains("Showing App Open ad at index : 0 with ID : ao-0"));
    ASSERT_TRUE(RunUntil([&] { return sim->HasShownAd(); }));
    EXPECT_EQ(sim->ShownAdUnit(), "ao-0");
    EXPECT_TRUE(appOpen->IsAdAvailable(2));
}

TEST_F(AppOpenTest, ShowOfTheLastUnitUsesTheAutomaticChoice) {
    BuildReady();
    appOpen->_adIDIndex = 1;
    manager->LoadAppOpenAd(-1, true, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(appOpen->_lastAdIndex, 1);
    ASSERT_TRUE(RunUntil([&] { return appOpen->IsAdAvailable(-1); }));
    manager->ShowAppopenAd(-1, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return sim->HasShownAd(); }));
    EXPECT_EQ(sim->ShownAdUnit(), "ao-1");
}

// The caller hears "not available" whenever nothing can be shown, AdMob not ready included, so
// the facade can turn to the other network.
TEST_F(AppOpenTest, NoReadyAdOrAdMobUnableToServeRunsNotAvailableAtOnce) {
    Build();
    Calls calls;
    manager->ShowAppopenAd(-1, calls.Note("show"), calls.Note("notAvailable"), nullptr, nullptr, nullptr);
    EXPECT_EQ(calls.order, (std::vector<std::string>{"notAvailable"})) << "AdMob not ready yet";
    ASSERT_TRUE(RunUntil([&] { return manager->CanShowAd(); }));
    manager->ShowAppopenAd(-1, calls.Note("show"), calls.Note("notAvailable"), nullptr, nullptr, nullptr);
    EXPECT_EQ(calls.order, (std::vector<std::string>{"notAvailable", "notAvailable"}));
    EXPECT_TRUE(log.Contains("App Open Ad Not Ready"));
}

TEST_F(AppOpenTest, FailedShowRunsBothViewFailCallbacks) {
    BuildReady();
    sim->MutableProfile().For(platform::gma::ProfileFormat::AppOpen).show_fail = 1;
    Calls calls;
    manager->LoadAppOpenAd(0, false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           calls.Note("stored fail"));
    ASSERT_TRUE(RunUntil([&] { return appOpen->IsAdAvailable(0); }));
    manager->ShowAppopenAd(0, nullptr, nullptr, calls.Note("show-time fail"), nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return calls.Count("show-time fail") == 1; }));
    EXPECT_EQ(calls.Count("stored fail"), 0) << "the stored callback is broadcast to the next frame";
    engine.Tick();
    EXPECT_EQ(calls.order, (std::vector<std::string>{"show-time fail", "stored fail"}));
    EXPECT_TRUE(
        log.Contains("App open ad failed to open full screen content with error : " +
                     platform::gma::AdError{0, "The ad failed to show full screen content."}.ToString()));
}

// One reload per close, whatever the load asked for after completion: the unit reloads itself
// at once, and nothing loads it a second time a frame later.
class AppOpenCloseTest : public AppOpenTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AppOpenCloseTest, ACloseReloadsAUnitLoadedByIndexOnce) {
    {
        const bool reloadAfterCompletion = GetParam();
        BuildReady();
        Calls calls;
        manager->LoadAppOpenAd(1, reloadAfterCompletion, nullptr, nullptr, nullptr, calls.Note("open"),
                               calls.Note("close"), nullptr, nullptr);
        ASSERT_TRUE(RunUntil([&] { return appOpen->IsAdAvailable(1); }));
        manager->ShowAppopenAd(1, nullptr, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(RunUntil([&] { return sim->HasShownAd(); }));
        EXPECT_TRUE(manager->AppOpenAdActive) << "an app-open ad on screen is a full-screen ad";
        sim->CloseShownAd();
        ASSERT_TRUE(RunUntil([&] { return calls.Count("close") == 1; }));
        RunFor(2);
        EXPECT_FALSE(manager->AppOpenAdActive);
        EXPECT_TRUE(log.Contains("admob App open ad closed."));
        EXPECT_EQ(calls.order, (std::vector<std::string>{"open", "close"}));
        EXPECT_EQ(Requests("ao-1"), 2) << "the load and one reload";
        EXPECT_TRUE(appOpen->IsAdAvailable(1));
    }
}

INSTANTIATE_TEST_SUITE_P(ReloadAfterCompletion, AppOpenCloseTest, ::testing::Bool());

TEST_F(AppOpenTest, FacadeLoadKeepsItsShowCallbacksAndMovesOnAfterAClose) {
    BuildReady();
    Calls calls;
    // The facade's call: an automatic load with reload and three show callbacks.
    manager->LoadAppOpenAd(-1, true, nullptr, nullptr, nullptr, calls.Note("open"), calls.Note("close"),
                           nullptr, calls.Note("fail"));
    ASSERT_TRUE(RunUntil([&] { return appOpen->IsAdAvailable(-1); }));
    manager->ShowAppopenAd(-1, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return sim->HasShownAd(); }));
    sim->CloseShownAd();
    ASSERT_TRUE(RunUntil([&] { return calls.Count("close") == 1; }));
    RunFor(1);
    EXPECT_EQ(calls.order, (std::vector<std::string>{"open", "close"}));
    // The component reload is the one reload of the close: it moves on to the next unit, and the
    // closed unit does not load a second ad beside it.
    EXPECT_EQ(Requests("ao-0"), 1);
    EXPECT_EQ(Requests("ao-1"), 1);
}

// With a single unit (as the game has) the component's reload takes the closed unit again: one
// request, one ad, none left behind undestroyed.
TEST_F(AppOpenTest, ASingleUnitLoadedAutomaticallyReloadsOnceAfterAClose) {
    BuildReady();
    appOpen->_appOpenAdUnits.resize(1);
    manager->LoadAppOpenAd(-1, true, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return appOpen->IsAdAvailable(0); }));
    manager->ShowAppopenAd(-1, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return sim->HasShownAd(); }));
    sim->CloseShownAd();
    RunFor(3);
    EXPECT_EQ(Requests("ao-0"), 2) << "the first load and one reload";
    EXPECT_TRUE(appOpen->IsAdAvailable(0));
}

TEST_F(AppOpenTest, AutomaticLoadReloadsTheChosenUnitEvenWhenItIsReady) {
    BuildReady();
    manager->LoadAppOpenAd(-1, true, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return appOpen->IsAdAvailable(0); }));
    appOpen->_adIDIndex = 0;
    manager->LoadAppOpenAd(-1, true, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(appOpen->IsAdAvailable(0)) << "the ready ad is destroyed first";
    EXPECT_EQ(Requests("ao-0"), 2);
}

TEST_F(AppOpenTest, PaidAppOpenIsReportedAsAppOpen) {
    BuildReady();
    LoadUnit(0);
    manager->ShowAppopenAd(0, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return Events("ad_impression").size() == 1; }));
    EXPECT_NE(Events("ad_impression")[0].dump().find("\"AppOpen\""), std::string::npos);
    EXPECT_EQ(plat->Attribution().Records().size(), 1u);
}

// Freshness counts real time, the time in the background included (a phone's frames stop there,
// and the engine caps a frame's game time at a third of a second).
struct JumpClock : engine::Clock {
    double now = 0;
    double jump = 0;
    double Now() override {
        now += 1.0 / 60.0 + jump;
        jump = 0;
        return now;
    }
};

TEST_F(AppOpenTest, AnAdHeldFourHoursInTheBackgroundIsNotShownAndIsReplacedWithTheSameCallbacks) {
    auto clock = std::make_unique<JumpClock>();
    JumpClock* time = clock.get();
    engine.SetClock(std::move(clock));
    BuildReady();
    Calls calls;
    manager->LoadAppOpenAd(2, false, nullptr, calls.Note("loaded"), nullptr, nullptr, nullptr, nullptr,
                           nullptr);
    ASSERT_TRUE(RunUntil([&] { return calls.Count("loaded") == 1; }));
    RunFor(1);
    engine.SetApplicationPaused(true);
    time->jump = 14400;  // four hours in the background pass in one frame
    engine.Tick();
    engine.SetApplicationPaused(false);
    EXPECT_FALSE(appOpen->IsAdAvailable(2)) << "a stale ad is not offered";
    ASSERT_TRUE(RunUntil([&] { return calls.Count("loaded") == 2; }));
    EXPECT_EQ(Requests("ao-2"), 2);
    EXPECT_TRUE(appOpen->IsAdAvailable(2));
}

}  // namespace
}  // namespace admobtest
