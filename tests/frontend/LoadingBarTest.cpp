// The splash and level-loading bar, the splash's run settings and the timed overlay.

#include "tests/frontend/FrontendFixture.h"

#include "engine/core/App.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frontend/FrontendScenes.h"
#include "frontend/ImageFiller.h"
#include "frontend/Loading.h"
#include "game/level/SavedProgress.h"
#include "monetization/core/AdsHandler.h"

#include <algorithm>

namespace fronttest {
namespace {

// A scene ad driver that writes down the banner calls it gets, then passes them on.
class RecordingDriver : public KalvorSdk::AdsHandler {
public:
    // The comma operator puts the note before the base call, so `calls` keeps the order in which
    // the bar made its requests, and the normal behaviour still follows.
    void ShowSmartBanner(int i) override { Note("ShowSmartBanner", i), AdsHandler::ShowSmartBanner(i); }
    void HideSmartBanner(int i) override { Note("HideSmartBanner", i), AdsHandler::HideSmartBanner(i); }
    void ShowAdaptiveBanner(int i) override {
        Note("ShowAdaptiveBanner", i), AdsHandler::ShowAdaptiveBanner(i);
    }
    void ShowMRectBanner(int i) override { Note("ShowMRectBanner", i), AdsHandler::ShowMRectBanner(i); }
    void HideMRectBanner(int i) override { Note("HideMRectBanner", i), AdsHandler::HideMRectBanner(i); }
    // Name and index become one string, such as "HideSmartBanner(0)", so a whole sequence can be
    // compared with a single vector.
    void Note(const char* call, int index) {
        calls.push_back(std::string(call) + "(" + std::to_string(index) + ")");
    }
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;
// What a bar is expected to ask of the driver when it brings up its banners. Vectors compare
// element by element, so the order counts as well as the calls.
const Calls kLoadingBanners{"ShowMRectBanner(-1)", "HideSmartBanner(0)", "ShowAdaptiveBanner(1)"};

class LoadingBarTest : public FrontendFixture {
protected:
    // Boots, registers "Splash" (index 0), "MainMenu" (index 1) and a level-loading screen "Menu".
    void Start(bool splashAd, int firstSession) {
        // Boot copies `remote` into the platform profile, so the flag must be in the map by then.
        remote["SplashAd"] = splashAd ? "true" : "false";
        Boot();
        prefs().SetInt(SavedProgress::kFirstSession, firstSession);
        Register("Splash", [this](engine::Context& c) {
            driver = &c.world->CreateGameObject("AdsHandler").AddComponent<RecordingDriver>();
            splash = cellbreak::BuildSplashLoadingBar(c);
        });
        Register("MainMenu", [](engine::Context& c) { c.world->CreateGameObject("Menu"); });
        Register("Menu", [this](engine::Context& c) {
            driver = &c.world->CreateGameObject("AdsHandler").AddComponent<RecordingDriver>();
            auto& canvas = c.world->CreateGameObject("LoadingScreen");
            bar = &canvas.AddComponent<ImageFiller>();
            bar->fillImage = &c.world->CreateGameObject("Bar", &canvas).AddComponent<engine::Image>();
            bar->percentageText = &c.world->CreateGameObject("Percent", &canvas).AddComponent<engine::Text>();
            bar->canShowAd = true;
            // The canvas is the same object that carries the bar. Hiding it on completion
            // therefore deactivates the bar as well, and showing it again enables the bar anew.
            bar->CanvasObj = &canvas;
        });
        // Drops what start-up logged, so line counts in the tests cover only what happens after
        // this point.
        log.Clear();
    }
    // Runs frames until `done` (at most `limit` frames); returns the frames run.
    int FramesUntil(const std::function<bool()>& done, int limit = 1000) {
        // The condition is tested before the first tick, so 0 comes back when it already holds. A
        // result equal to `limit` can mean that it was not reached.
        int n = 0;
        while (!done() && n < limit) {
            Tick();
            ++n;
        }
        return n;
    }

    // The scene builders fill these three, so they are usable only after a Load: `splash` belongs
    // to "Splash", `bar` to "Menu", and `driver` to whichever of the two was loaded last.
    cellbreak::SplashUi splash;
    ImageFiller* bar = nullptr;
    RecordingDriver* driver = nullptr;
};

TEST_F(LoadingBarTest, LevelLoadingScreenShowsTheMrecAndTheAdaptiveBannerAtTheBottom) {
    Start(true, 0);
    Load("Menu");
    // The driver was built first, so the bar's enabling reached it.
    EXPECT_EQ(driver->calls, kLoadingBanners);
    // Moves the position away from Bottom first, so the check below proves that enabling the bar
    // sets it. Banners come up here although this is a first session; only the interstitial
    // depends on that.
    driver->adPosition = platform::gma::AdPosition::Top;
    driver->calls.clear();
    bar->ShowadBool(false);  // already shown: no new run
    bar->OnEnable();
    EXPECT_EQ(driver->calls, kLoadingBanners);
    EXPECT_EQ(driver->adPosition, platform::gma::AdPosition::Bottom);
    driver->calls.clear();
    RunSeconds(6);  // the bar completes and hides its canvas
    EXPECT_EQ(driver->calls, (Calls{"HideMRectBanner(-1)", "ShowSmartBanner(0)"}));
}

// Unlike the level bar, which calls the driver as soon as it is enabled, the splash leaves it
// alone until its ad point at about two seconds.
TEST_F(LoadingBarTest, SplashShowsItsBannersAtTheAdPoint) {
    Start(true, 0);
    Load("Splash");
    EXPECT_EQ(driver->calls, Calls{});
    RunSeconds(2.1);
    EXPECT_EQ(driver->calls, kLoadingBanners);
}

TEST_F(LoadingBarTest, SplashWithoutSplashAdShowsNoBanners) {
    Start(false, 1);
    Load("Splash");
    // The driver lives in the splash scene, so the run has to end before the main menu replaces
    // that scene and its objects.
    RunSeconds(4.9);
    EXPECT_EQ(driver->calls, Calls{});
}

// PercentText is static and needs no engine, hence a plain TEST. Halves go to the even neighbour:
// 12.5 becomes 12, 37.5 becomes 38 and 62.5 becomes 62. A fraction of 1.05 would give 105 and is
// held at 100.
TEST(ImageFillerText, PercentRoundsHalvesToEvenAndNeverPassesTheWholeBar) {
    const struct {
        float fraction;
        const char* text;
    } cases[] = {{0.0f, "0%"},  {0.125f, "12%"},  {0.375f, "38%"}, {0.625f, "62%"},
                 {0.4f, "40%"}, {0.999f, "100%"}, {1.0f, "100%"},  {1.05f, "100%"}};
    for (const auto& c : cases) EXPECT_EQ(ImageFiller::PercentText(c.fraction), c.text) << c.fraction;
}

TEST_F(LoadingBarTest, AdStepRunsOnTheFirstFrameAtOrAfterTwoSeconds) {
    Start(true, 1);
    Load("Splash");
    auto* filler = splash.loadingBar;
    float previous = 0;
    while (!(Lines("Show Ad Now!") > 0) && filler->timer < 5) {
        // Keeps the timer from before the tick, so the checks can show that the step ran on the
        // very frame that crossed two seconds. The bound of 5 in the condition ends the loop if
        // the line is not logged.
        previous = filler->timer;
        Tick();
    }
    ASSERT_TRUE((Lines("Show Ad Now!") > 0));
    EXPECT_GE(filler->timer, 2.0f);
    EXPECT_LT(previous, 2.0f);
    EXPECT_TRUE(filler->adShown);
    // The splash uses its own kind of interstitial, counted apart from the one for level loading,
    // which must stay at 0.
    EXPECT_EQ(ads.splashInterstitials, 1);
    // Once per run.
    RunSeconds(1);
    EXPECT_EQ(Lines("Show Ad Now!"), 1);
    EXPECT_EQ(ads.splashInterstitials, 1);
    EXPECT_EQ(ads.interstitials, 0);
}

TEST_F(LoadingBarTest, SplashLoadsTheMainMenuOnTheFrameAfterTheBarIsFull) {
    Start(true, 0);
    Load("Splash");
    auto* filler = splash.loadingBar;
    FramesUntil([&] { return filler->timer >= filler->fillTime; });
    EXPECT_FALSE(ctx().scenes->LoadPending());
    // The frame steps carry the timer past the fill time instead of onto it. The completion test
    // looks at the timer a frame starts with, so nothing has been requested yet.
    EXPECT_GT(filler->timer, filler->fillTime);
    Tick();  // the frame after: the bar completes and asks for the menu
    EXPECT_TRUE(ctx().scenes->LoadPending());
    EXPECT_EQ(splash.percentage->text, "100%");
    EXPECT_FLOAT_EQ(splash.bar->FillAmount(), 1);
    EXPECT_TRUE(log.Contains("LoadingcOMPLETE!"));
    Tick();
    EXPECT_EQ(ActiveScene(), "MainMenu");
}

TEST_F(LoadingBarTest, BarLandingExactlyOnItsTimeLoadsTwoFramesLater) {
    Start(true, 0);
    Load("Splash");
    auto* filler = splash.loadingBar;
    // Equal is not enough to complete: the first tick starts exactly on the fill time and only
    // adds to the timer, and the second starts beyond it and requests the scene.
    filler->timer = filler->fillTime;
    Tick();
    EXPECT_FALSE(ctx().scenes->LoadPending());
    Tick();
    EXPECT_TRUE(ctx().scenes->LoadPending());
}

TEST_F(LoadingBarTest, SplashWithoutSplashAdAsksAgainEveryFrameAndShowsNothing) {
    Start(false, 1);
    Load("Splash");
    auto* filler = splash.loadingBar;
    int framesPastAdPoint = 0;
    while (filler->timer < filler->fillTime) {
        Tick();
        // Uses the bar's fill fraction to count the frames at or after the ad point. With the
        // splash ad off, adShown stays false, so the question is logged again on each of them.
        if (filler->timer / filler->fillTime >= filler->adShowWait) ++framesPastAdPoint;
    }
    // The lower bound guards against a loop that ends early, where the equality below would hold
    // for a handful of frames and prove little.
    EXPECT_GT(framesPastAdPoint, 170);
    EXPECT_EQ(Lines("Can Show Ad Now!"), framesPastAdPoint);
    EXPECT_FALSE((Lines("Show Ad Now!") > 0));
    EXPECT_FALSE(filler->adShown);
    EXPECT_EQ(ads.splashInterstitials, 0);
    RunSeconds(0.1);
    EXPECT_EQ(ActiveScene(), "MainMenu");
}

// The ad step still runs and marks itself done, so both lines appear once. The first-session rule
// only holds back the request itself.
TEST_F(LoadingBarTest, FirstSessionSplashShowsNoInterstitial) {
    Start(true, 0);
    Load("Splash");
    RunSeconds(3);
    EXPECT_EQ(Lines("Can Show Ad Now!"), 1);
    EXPECT_EQ(Lines("Show Ad Now!"), 1);
    EXPECT_EQ(ads.splashInterstitials, 0);
    EXPECT_EQ(ads.interstitials, 0);
}

TEST_F(LoadingBarTest, SplashSetsNormalSpeedAndNeverSleeps) {
    Start(true, 0);
    // A scale of 0 would hold the bar for good, so the splash has to restore normal speed itself
    // when it starts from a paused state.
    ctx().time->SetTimeScale(0);
    Load("Splash");
    EXPECT_EQ(ctx().time->TimeScale(), 1);
    EXPECT_EQ(ctx().app->SleepTimeout(), -1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"Splash_Loading"}));
}

// The level bar asks for the ordinary interstitial and, when full, requests no scene. It only
// hides its canvas, leaving the change of scene to other code.
TEST_F(LoadingBarTest, LevelLoadingBarAsksForAnInterstitialAndOnlyHidesItsCanvas) {
    Start(true, 1);
    Load("Menu");
    RunSeconds(6);
    EXPECT_EQ(ads.interstitials, 1);
    EXPECT_EQ(ads.splashInterstitials, 0);
    EXPECT_EQ(ActiveScene(), "Menu");
    EXPECT_FALSE(ctx().scenes->LoadPending());
    EXPECT_FALSE(bar->CanvasObj->ActiveSelf());
    const auto events = Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "Loading"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "Splash_Loading"), 0);
}

TEST_F(LoadingBarTest, LevelLoadingBarOfAFirstSessionAsksForNoAd) {
    Start(true, 0);
    Load("Menu");
    RunSeconds(6);
    EXPECT_EQ(ads.interstitials, 0);
    EXPECT_EQ(Lines("Show Ad Now!"), 1);
}

TEST_F(LoadingBarTest, OnlyLoadingBarNeverRunsItsAdStep) {
    Start(true, 1);
    Load("Menu");
    // The flag is set after the scene is up but before the ad point, which is early enough because
    // the bar reads it while it runs.
    bar->isonlyLoading = true;
    RunSeconds(6);
    EXPECT_FALSE((Lines("Show Ad Now!") > 0));
    EXPECT_FALSE((Lines("Can Show Ad Now!") > 0));
    EXPECT_EQ(ads.interstitials, 0);
}

// ShowadBool(false) on a hidden bar starts a new run with an empty fill. The ad step is then
// marked and logged once, but without the "Can Show Ad Now!" question and without a request.
TEST_F(LoadingBarTest, BarRearmedWithoutAdsStillMarksItsAdStep) {
    Start(true, 1);
    Load("Menu");
    RunSeconds(6);
    ASSERT_FALSE(bar->CanvasObj->ActiveSelf());
    log.Clear();
    bar->ShowadBool(false);
    EXPECT_TRUE(bar->CanvasObj->ActiveSelf());
    EXPECT_FLOAT_EQ(bar->fillImage->FillAmount(), 0);
    RunSeconds(3);
    EXPECT_TRUE(bar->adShown);
    EXPECT_EQ(Lines("Show Ad Now!"), 1);
    EXPECT_FALSE((Lines("Can Show Ad Now!") > 0));
    EXPECT_EQ(ads.interstitials, 1);  // only the first run's
}

TEST_F(LoadingBarTest, ZeroTimeScaleHoldsTheBar) {
    Start(true, 0);
    Load("Menu");
    RunSeconds(1);
    const float held = bar->timer;
    ctx().time->SetTimeScale(0);
    // The engine keeps running frames at a scale of 0, but the bar adds scaled time, so its timer
    // stands still.
    RunSeconds(2);
    EXPECT_FLOAT_EQ(bar->timer, held);
}

TEST_F(LoadingBarTest, WeatherAndDaySettersStoreTheirValues) {
    Start(true, 0);
    Load("Menu");
    bar->SetWeather(2);
    bar->SetDay(1);
    EXPECT_EQ(prefs().GetInt(SavedProgress::kWeather), 2);
    EXPECT_EQ(prefs().GetInt(SavedProgress::kDay), 1);
}

// Needs no Boot, since the overlay uses neither remote values nor services. It is still shown at
// 1.4 seconds and gone at 1.6, around its duration of 1.5.
TEST_F(FrontendFixture, TimedOverlayHidesItselfAfterItsDuration) {
    Scene("Overlay", [](engine::Context& c) {
        c.world->CreateGameObject("Overlay").AddComponent<KalvorSdk::IronSource::Loading>()._duration = 1.5f;
    });
    auto* overlay = ctx().world->Find("Overlay");
    RunSeconds(1.4);
    EXPECT_TRUE(overlay->ActiveSelf());
    RunSeconds(0.2);
    EXPECT_FALSE(overlay->ActiveSelf());
    // Activating the object again starts a fresh countdown, and the overlay hides itself a second
    // time.
    overlay->SetActive(true);
    RunSeconds(1.6);
    EXPECT_FALSE(overlay->ActiveSelf());
}

}  // namespace
}  // namespace fronttest
