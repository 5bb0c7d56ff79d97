// The ad simulations behave like a phone: an offline device gets network errors instead of
// fills, a full-screen ad pauses the application while it is up, an ad view earns only once
// it has been seen for a second, and a banner refreshes by itself only with the refresh knob.

#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "platform/device/DeviceSimulation.h"
#include "platform/gma/GmaSimulation.h"
#include "platform/max/MaxSimulation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::device::DeviceProfile;
using platform::device::DeviceSimulation;

// Writes every pause report the engine hands to components.
class PauseProbe : public engine::Component {
public:
    std::vector<bool> reports;
    void OnApplicationPause(bool paused) override { reports.push_back(paused); }
};

// The device is a fixture member but is also published through the context, so SetUp provides it
// and TearDown withdraws it before the member is destroyed. Engine is declared first because the
// device is built from its context, and it is destroyed last.
class HonestNetworksTest : public ::testing::Test {
protected:
    engine::Engine engine;
    DeviceSimulation device{engine.Ctx(), DeviceProfile{}};
    // Not owned here: the component belongs to the game object that SetUp creates in the engine's
    // world.
    PauseProbe* probe = nullptr;

    void SetUp() override {
        engine.Ctx().Provide<platform::device::Device>(&device);
        probe = &engine.Ctx().world->CreateGameObject("Probe").AddComponent<PauseProbe>();
        engine.RunFrames(1);
    }
    void TearDown() override { engine.Ctx().Provide<platform::device::Device>(nullptr); }

    bool Paused() { return engine.Ctx().app->IsPaused(); }
};

// AdMob.

class GmaHonestTest : public HonestNetworksTest {
protected:
    // Built together with the fixture, before SetUp has provided the device, so the simulation can
    // find the device only by a later lookup through the context.
    platform::gma::GmaSimulation sim{engine.Ctx()};
    void SetUp() override {
        HonestNetworksTest::SetUp();
        // The callbacks in these tests write plain locals without a lock, which needs them to
        // arrive on the thread that runs the engine.
        sim.SetRaiseAdEventsOnMainThread(true);
    }

    // The answer to one load. Without done, a load that never answered would look like an empty
    // answer; at is the real time at which the callback ran, not the time at which Load returned.
    struct Result {
        std::shared_ptr<platform::gma::FullScreenAd> ad;
        std::optional<platform::gma::AdError> error;
        bool done = false;
        double at = 0;
    };
    // Turns the asynchronous load into a blocking one: it starts the request, then runs frames
    // until the callback has filled the result, for at most 10 s. After a timeout done is still
    // false, with neither ad nor error, so a check for either one fails in the calling test.
    Result Load(platform::gma::AdFormat format) {
        Result result;
        auto cb = [&](std::shared_ptr<platform::gma::FullScreenAd> ad,
                      std::optional<platform::gma::AdError> e) {
            result = {std::move(ad), std::move(e), true, engine.Ctx().time->RealtimeExact()};
        };
        using platform::gma::AdFormat;
        // Interstitial is the fallback branch: a format added to the enum would load an
        // interstitial here until it gets a branch of its own.
        if (format == AdFormat::Rewarded)
            sim.LoadRewardedAd("u", {}, cb);
        else if (format == AdFormat::RewardedInterstitial)
            sim.LoadRewardedInterstitialAd("u", {}, cb);
        else if (format == AdFormat::AppOpen)
            sim.LoadAppOpenAd("u", {}, cb);
        else
            sim.LoadInterstitialAd("u", {}, cb);
        engine.RunUntil([&] { return result.done; }, 10);
        return result;
    }
};

TEST_F(GmaHonestTest, OfflineLoadsFailWithTheNetworkErrorAfterTheirLatency) {
    for (bool reachable : {false, true}) {
        device.SetReachable(reachable);
        device.SetInternet(false);  // reachable without internet behind it fails the same way
        const double start = engine.Ctx().time->RealtimeExact();
        const auto result = Load(platform::gma::AdFormat::Interstitial);
        EXPECT_EQ(result.ad, nullptr);
        ASSERT_TRUE(result.error.has_value());
        EXPECT_EQ(result.error->Code, platform::gma::kErrorCodeNetworkError);
        // The small tolerance absorbs rounding in the summed frame times.
        EXPECT_GE(result.at - start, 0.5 - 1e-6) << "the failure comes after the load latency";
    }
    device.SetReachable(true);
    device.SetInternet(true);
    EXPECT_NE(Load(platform::gma::AdFormat::Interstitial).ad, nullptr) << "online again, loads fill";
}

TEST_F(GmaHonestTest, AConnectionLostDuringTheLoadFailsIt) {
    std::optional<platform::gma::AdError> error;
    bool done = false;
    sim.LoadRewardedAd("u", {}, [&](auto ad, auto e) {
        done = true;
        error = e;
        EXPECT_EQ(ad, nullptr);
    });
    // 0.2 s lies inside the 0.5 s load latency, so the connection drops while the request is still
    // pending. The load started online, and the error therefore has to come from the state at its
    // end.
    engine.RunFor(0.2);
    device.SetReachable(false);
    engine.RunUntil([&] { return done; }, 2);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Code, platform::gma::kErrorCodeNetworkError);
}

TEST_F(GmaHonestTest, EveryFullScreenFormatPausesTheAppWhileItIsUp) {
    using platform::gma::AdFormat;
    for (AdFormat format :
         {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial, AdFormat::AppOpen}) {
        // The probe collects across the whole test, so it is emptied for each format; the exact
        // comparison below then also catches a doubled pause or resume.
        probe->reports.clear();
        auto ad = Load(format).ad;
        ASSERT_NE(ad, nullptr);
        ad->Show([](const platform::gma::Reward&) {});
        engine.RunFrames(3);
        EXPECT_TRUE(Paused()) << platform::gma::AdFormatName(format);
        // Read once the pause has taken hold. The same reading serves twice: it must be unchanged
        // after 2 s under the ad, and exceeded after the close.
        const double gameTime = engine.Ctx().time->GameTimeExact();
        engine.RunFor(2.0);
        EXPECT_DOUBLE_EQ(engine.Ctx().time->GameTimeExact(), gameTime) << "no game time passes under the ad";
        ASSERT_TRUE(sim.CloseShownAd());
        engine.RunFrames(2);
        EXPECT_FALSE(Paused());
        EXPECT_EQ(probe->reports, (std::vector<bool>{true, false})) << platform::gma::AdFormatName(format);
        EXPECT_GT(engine.Ctx().time->GameTimeExact(), gameTime) << "game time goes on after the close";
    }
}

TEST_F(GmaHonestTest, AnAdThatFailsWhileUpResumesTheApp) {
    auto ad = Load(platform::gma::AdFormat::Interstitial).ad;
    ASSERT_NE(ad, nullptr);
    ad->Show();
    engine.RunFrames(3);
    ASSERT_TRUE(Paused());
    // A failure is the other way for an ad to leave the screen, and the pause must end here
    // without CloseShownAd being called.
    ASSERT_TRUE(sim.FailShownAd());
    engine.RunFrames(2);
    EXPECT_FALSE(Paused());
}

TEST_F(GmaHonestTest, BannerRefreshesOnlyWithTheKnobWhileVisibleAndOnline) {
    int loads = 0;
    auto makeBanner = [&] {
        auto view =
            sim.CreateBannerView("b", platform::gma::AdSize::Banner(), platform::gma::AdPosition::Bottom);
        // Subscribed before LoadAd, so that the first load is counted as well.
        view->OnBannerAdLoaded.Add([&] { ++loads; });
        view->LoadAd({});
        return view;
    };
    {
        auto view = makeBanner();
        engine.RunFor(40);
        EXPECT_EQ(loads, 1) << "off by default: a loaded banner keeps its ad";
        // Destroyed before the refresh knob is turned on, so the first banner cannot add to the
        // count of the second.
        view->Destroy();
    }
    loads = 0;
    sim.MutableProfile().ForEachFormat([](auto& f) { f.refresh_s = 10.0; });
    auto view = makeBanner();
    // The refresh interval starts when an ad has loaded, and each reload takes the load latency
    // again: loaded at 0.5 s, due at 10.5 s, loaded at 11 s, due at 21 s, loaded at 21.5 s. The
    // next one would be due at 31.5 s, outside the 25 s.
    engine.RunFor(25);
    EXPECT_EQ(loads, 3) << "loaded at 0.5 s, refreshed at 10.5 and 21 s";
    view->Hide();
    // Thirty seconds are nearly three intervals, so a refresh that ignored the hidden state would
    // show in the count.
    engine.RunFor(30);
    EXPECT_EQ(loads, 3) << "a hidden banner does not refresh";
    view->Show();
    device.SetReachable(false);
    engine.RunFor(30);
    EXPECT_EQ(loads, 3) << "an offline banner does not refresh";
    device.SetReachable(true);
    // A full interval and its load take 10.5 s, so 12 s are enough wherever in its interval the
    // banner stood. Exactly one more load also means that the refreshes missed while hidden or
    // offline are not made up in a burst.
    engine.RunFor(12);
    EXPECT_EQ(loads, 4);
    EXPECT_TRUE(view->IsVisible()) << "a refresh keeps the banner on screen";
}

// AppLovin MAX.

class MaxHonestTest : public HonestNetworksTest {
protected:
    std::unique_ptr<platform::max::MaxSimulation> sim;
    std::vector<std::string> events;

    // Creates the simulation from a profile and turns its events into strings, so a test can
    // compare what happened, and in which order, with one list. Each test must call it before
    // touching sim, which is null until then. Interstitials are written without a revenue line;
    // only the two ad views record payments.
    void Make(const nlohmann::json& profile = nlohmann::json::object()) {
        std::vector<std::string> errors;
        sim = std::make_unique<platform::max::MaxSimulation>(
            engine.Ctx(), platform::max::MaxProfile::FromJson(profile, "networks.max", errors));
        // The message is evaluated only when the check fails, so front() is never called on an
        // empty list.
        ASSERT_TRUE(errors.empty()) << errors.front();
        using platform::max::AdInfo;
        using platform::max::ErrorInfo;
        auto& i = sim->Interstitial;
        i.OnAdLoadedEvent.Add([this](std::string, AdInfo) { events.push_back("inter loaded"); });
        i.OnAdLoadFailedEvent.Add([this](std::string, ErrorInfo e) {
            events.push_back("inter load_failed " + platform::max::ErrorCodeName(e.Code));
        });
        for (auto* views : {&sim->Banner, &sim->MRec}) {
            // Both views have the same type, so the address tells which one this is. The handlers
            // capture the name by value because they outlive this loop pass.
            const std::string name = views == &sim->Banner ? "banner" : "mrec";
            views->OnAdLoadedEvent.Add(
                [this, name](std::string, AdInfo) { events.push_back(name + " loaded"); });
            views->OnAdLoadFailedEvent.Add([this, name](std::string, ErrorInfo e) {
                events.push_back(name + " load_failed " + platform::max::ErrorCodeName(e.Code));
            });
            views->OnAdRevenuePaidEvent.Add([this, name](std::string, AdInfo info) {
                events.push_back(name + " paid " + info.Currency);
            });
        }
    }
};

TEST_F(MaxHonestTest, OfflineLoadsFailWithTheNetworkCodes) {
    Make();
    device.SetReachable(false);
    sim->LoadInterstitial("i");
    // The first load is watched in two steps around its latency: nothing after 0.4 s, the failure
    // by 0.7 s.
    engine.RunFor(0.4);
    EXPECT_TRUE(events.empty()) << "the failure takes the load latency";
    engine.RunFor(0.3);
    device.SetReachable(true);
    // The two kinds of offline have different codes: an unreachable device gives NoNetwork, a
    // reachable one with no internet behind it gives NetworkError. The third load, back online,
    // shows that the earlier failures leave the ad unit usable.
    device.SetInternet(false);
    sim->LoadInterstitial("i");
    engine.RunFor(1.0);
    device.SetInternet(true);
    sim->LoadInterstitial("i");
    engine.RunFor(1.0);
    EXPECT_EQ(events, (std::vector<std::string>{"inter load_failed NoNetwork",
                                                "inter load_failed NetworkError", "inter loaded"}));
}

TEST_F(MaxHonestTest, AnAdViewPaysOnlyOnceItHasBeenVisibleForASecond) {
    // A currency other than USD shows that the one in the paid event comes from the profile.
    Make({{"currency", "EUR"}});
    sim->CreateMRec("m", platform::max::AdViewPosition::Centered);
    engine.RunFor(5);
    EXPECT_EQ(events, (std::vector<std::string>{"mrec loaded"})) << "a hidden MREC earns nothing";
    sim->ShowMRec("m");
    // The view is on screen for 0.5 s, then for 0.7 s after a hide and show. That is 1.2 s in
    // total but only 0.7 s without a break, so nothing is paid yet; another 0.5 s brings the
    // unbroken stretch to 1.2 s and the payment with it.
    engine.RunFor(0.5);
    sim->HideMRec("m");
    sim->ShowMRec("m");
    engine.RunFor(0.7);
    EXPECT_EQ(events.size(), 1u) << "the second counts from the last time it came on screen";
    engine.RunFor(0.5);
    EXPECT_EQ(events, (std::vector<std::string>{"mrec loaded", "mrec paid EUR"}));
    // The refresh knob is not set, so the same ad stays up for these 10 s and must not pay again.
    engine.RunFor(10);
    EXPECT_EQ(events.size(), 2u) << "one paid event per loaded ad";
}

TEST_F(MaxHonestTest, FullScreenAdsPauseTheAppWhileUp) {
    Make();
    using platform::max::Format;
    for (Format format : {Format::Interstitial, Format::Rewarded, Format::AppOpen}) {
        probe->reports.clear();
        if (format == Format::Interstitial) sim->LoadInterstitial("f");
        if (format == Format::Rewarded) sim->LoadRewardedAd("f");
        if (format == Format::AppOpen) sim->LoadAppOpenAd("f");
        // One second is longer than the load latency, so the ad is ready to be shown.
        engine.RunFor(1);
        if (format == Format::Interstitial) sim->ShowInterstitial("f");
        if (format == Format::Rewarded) sim->ShowRewardedAd("f");
        if (format == Format::AppOpen) sim->ShowAppOpenAd("f");
        engine.RunFrames(3);
        EXPECT_TRUE(Paused()) << platform::max::FormatKey(format);
        ASSERT_TRUE(sim->CloseAd());
        engine.RunFrames(3);
        EXPECT_FALSE(Paused());
        EXPECT_EQ(probe->reports, (std::vector<bool>{true, false})) << platform::max::FormatKey(format);
    }
    // Loaded afresh, because the earlier interstitial was already shown and closed.
    sim->LoadInterstitial("f");
    engine.RunFor(1);
    sim->ShowInterstitial("f");
    engine.RunFrames(3);
    ASSERT_TRUE(sim->FailShow());
    engine.RunFrames(3);
    EXPECT_FALSE(Paused()) << "an ad that fails while up gives the app back";
}

TEST_F(MaxHonestTest, BannerRefreshKnobReloadsAVisibleBannerOnline) {
    Make({{"refresh_s", 10.0}});
    sim->CreateBanner("b", platform::max::BannerPosition::BottomCenter);
    sim->ShowBanner("b");
    // Loads come at the start and after each interval of 10 s, each a little late by its latency.
    // The third lands shortly after 20 s, which leaves it more than the one visible second it
    // needs to pay before the 25 s are over.
    engine.RunFor(25);
    EXPECT_EQ(std::count(events.begin(), events.end(), "banner loaded"), 3);
    EXPECT_EQ(std::count(events.begin(), events.end(), "banner paid USD"), 3) << "each refresh is seen again";
    device.SetReachable(false);
    engine.RunFor(30);
    EXPECT_EQ(std::count(events.begin(), events.end(), "banner loaded"), 3) << "offline, no refresh";
    // An explicit refresh is held to the same rule as the timed one: offline it brings no new ad.
    // The count looks at loaded lines alone, so a load_failed line would not disturb it.
    sim->RefreshAdView(platform::max::Format::Banner, "b");
    engine.RunFor(1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "banner loaded"), 3);
}

TEST(MaxProfileMerge, KnobsLeftOutKeepTheirValues) {
    std::vector<std::string> errors;
    const auto base = platform::max::MaxProfile::FromJson(
        {{"fill", 0.5}, {"formats", {{"banner", {{"revenue", 0.2}}}}}}, "networks.max", errors);
    // The fourth argument is the profile to start from. Only the latency is named here, so fill
    // and the banner's own revenue must come through from base, while the new latency reaches a
    // format that neither profile mentions.
    const auto next = platform::max::MaxProfile::FromJson({{"load_latency_s", 3.0}}, "max", errors, base);
    ASSERT_TRUE(errors.empty());
    EXPECT_DOUBLE_EQ(next.For(platform::max::Format::Banner).revenue, 0.2);
    EXPECT_DOUBLE_EQ(next.For(platform::max::Format::Banner).fill, 0.5);
    EXPECT_DOUBLE_EQ(next.For(platform::max::Format::Rewarded).load_latency_s, 3.0);
    // Only the errors matter in this call. The list was checked to be empty above, so the
    // misspelled knob must be its one entry, with the path prefix taken from the name argument.
    platform::max::MaxProfile::FromJson({{"fil", 1}}, "max", errors, base);
    EXPECT_EQ(errors, (std::vector<std::string>{"max.fil: unknown knob"})) << "reported once, not per format";
}

TEST(GmaProfileMerge, KnobsLeftOutKeepTheirValues) {
    std::string error;
    const auto base = platform::gma::GmaProfile::Parse(
        {{"fill", 0.5}, {"formats", {{"banner", {{"revenue_micros", 7}}}}}}, error);
    ASSERT_TRUE(base);
    // The profile to start from is the last argument. A top-level knob goes to all formats, which
    // is why the MREC is checked for a refresh that no format section names.
    const auto next = platform::gma::GmaProfile::Parse({{"refresh_s", 30}}, error, "admob", *base);
    ASSERT_TRUE(next) << error;
    using platform::gma::ProfileFormat;
    EXPECT_EQ(next->For(ProfileFormat::Banner).revenue_micros, 7);
    EXPECT_DOUBLE_EQ(next->For(ProfileFormat::Interstitial).fill, 0.5);
    // refresh_s is optional, and an empty optional is unequal to any number, so this also checks
    // that it is set.
    EXPECT_EQ(next->For(ProfileFormat::Mrec).refresh_s, 30.0);
    // Merging must leave the profile it started from unchanged.
    EXPECT_FALSE(base->For(ProfileFormat::Banner).refresh_s.has_value()) << "off by default";
}

}  // namespace
