// AdMob app-open ads: unit 0 first, stored and show-time callbacks, banners after the close,
// the immediate reload and the 4-hour refresh.

#include "AdMobFixture.h"

#include "engine/core/Scenes.h"
#include "monetization/core/AdsHandler.h"

namespace admobtest {
namespace {

// The scene ad driver, recording the banners it is asked for.
struct RecordingAdsHandler : KalvorSdk::AdsHandler {
    std::vector<std::string>* calls = nullptr;
    void ShowSmartBanner(int adIndex) override { calls->push_back("smart " + std::to_string(adIndex)); }
    void ShowAdaptiveBanner(int adIndex) override { calls->push_back("adaptive " + std::to_string(adIndex)); }
};

class AppOpenTest : public AdMobTest {
protected:
    std::vector<std::string> banners;

    void AddAdsHandler() {
        auto& object = Ctx().world->CreateGameObject("AdsHandler");
        object.AddComponent<RecordingAdsHandler>().calls = &banners;
    }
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

TEST_F(AppOpenTest, NoReadyAdRunsNotAvailableAtOnceButNothingWhileAdMobCannotServe) {
    Build();
    Calls calls;
    manager->ShowAppopenAd(-1, calls.Note("show"), calls.Note("notAvailable"), nullptr, nullptr, nullptr);
    EXPECT_TRUE(calls.order.empty()) << "AdMob not ready: nothing at all runs";
    ASSERT_TRUE(RunUntil([&] { return manager->CanShowAd(); }));
    manager->ShowAppopenAd(-1, calls.Note("show"), calls.Note("notAvailable"), nullptr, nullptr, nullptr);
    EXPECT_EQ(calls.order, (std::vector<std::string>{"notAvailable"}));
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

TEST_F(AppOpenTest, CloseOutsideGameSceneAsksForBannersOneThenZero) {
    BuildReady();
    AddAdsHandler();
    LoadUnit(1);
    Calls calls;
    manager->ShowAppopenAd(1, nullptr, nullptr, nullptr, calls.Note("open"), calls.Note("close"));
    ASSERT_TRUE(RunUntil([&] { return sim->HasShownAd(); }));
    sim->CloseShownAd();
    ASSERT_TRUE(RunUntil([&] { return calls.Count("close") == 1; }));
    EXPECT_EQ(banners, (std::vector<std::string>{"adaptive 1", "smart 0"}));
    EXPECT_TRUE(log.Contains("admob App open ad closed."));
    EXPECT_EQ(calls.order, (std::vector<std::string>{"open", "close"}));
    EXPECT_EQ(Requests("ao-1"), 2) << "the closed unit reloads at once";
}

TEST_F(AppOpenTest, CloseInGameSceneAsksOnlyForTheAdaptiveBanner) {
    Ctx().scenes->Register("GameScene", [](engine::Context&) {});
    BuildReady();
    Ctx().scenes->LoadScene("GameScene");
    engine.Tick();
    ASSERT_EQ(Ctx().scenes->ActiveSceneName(), "GameScene");
    AddAdsHandler();
    LoadUnit(0);
    manager->ShowAppopenAd(0, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return sim->HasShownAd(); }));
    sim->CloseShownAd();
    RunFrames(3);
    EXPECT_EQ(banners, (std::vector<std::string>{"adaptive 1"}));
}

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
    EXPECT_EQ(Requests("ao-0"), 2) << "the closed unit reloads itself at once";
    EXPECT_EQ(Requests("ao-1"), 1) << "and the component moves on to the next unit";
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

TEST_F(AppOpenTest, LoadedAdIsReplacedAfterFourHoursWithTheSameCallbacks) {
    BuildReady();
    Calls calls;
    manager->LoadAppOpenAd(2, false, nullptr, calls.Note("loaded"), nullptr, nullptr, nullptr, nullptr,
                           nullptr);
    ASSERT_TRUE(RunUntil([&] { return calls.Count("loaded") == 1; }));
    // Four hours of game time, quickly: a high time scale with coarse fixed steps.
    Ctx().time->SetFixedDeltaTime(100);
    Ctx().time->SetTimeScale(600);
    RunFor(14400.0 / 600 - 2);
    EXPECT_EQ(Requests("ao-2"), 1);
    RunFor(3);
    Ctx().time->SetTimeScale(1);
    ASSERT_TRUE(RunUntil([&] { return calls.Count("loaded") == 2; }));
    EXPECT_EQ(Requests("ao-2"), 2);
}

}  // namespace
}  // namespace admobtest
