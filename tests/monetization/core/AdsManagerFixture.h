/*
 * Assembles a complete ad stack for a test and offers the means to drive and observe it. Build
 * creates the platform, then the network simulations, then the scene objects that use them;
 * BuildReady also runs the clock until both networks and the remote data are ready. The load
 * helpers send requests straight to an adapter and run the clock until the ad is available, after
 * which a test calls the facade. Results are read from the simulated networks, the analytics
 * events and the log, so they show what really reached the outside. The component pointers are
 * null until Build has run, so it has to come before the other helpers.
 */
#pragma once
// The persistent monetization objects of the first scene, headless on the virtual clock: the
// simulated platform (device, Firebase), both simulated ad networks, the remote-config manager,
// the connectivity watch, the real AdMob and MAX adapters with their units, the ad facade and the
// scene ad driver. Tests set the facade's network pairs in `Options::configure` (before it awakes)
// and the networks' behaviour with the scenario's profile knobs.

#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "monetization/admob/AdManager.h"
#include "monetization/admob/AdMobInitialization.h"
#include "monetization/admob/AppOpenedAd.h"
#include "monetization/admob/BannerAd.h"
#include "monetization/admob/InterstitialRewardedAd.h"
#include "monetization/admob/InterstitiallAd.h"
#include "monetization/admob/RewardeddAd.h"
#include "monetization/applovin/AppLovinInitialization.h"
#include "monetization/applovin/AppOpenAd.h"
#include "monetization/applovin/ApplovinManager.h"
#include "monetization/applovin/BannerrAd.h"
#include "monetization/applovin/InterstitialAd.h"
#include "monetization/applovin/MRectBannerAd.h"
#include "monetization/applovin/RewardedAd.h"
#include "monetization/core/AdsHandler.h"
#include "monetization/core/AdsManager.h"
#include "monetization/core/ConnectionDetector.h"
#include "monetization/core/FirebaseManager.h"
#include "platform/Platform.h"
#include "platform/device/DeviceSimulation.h"
#include "platform/firebase/FirebaseSimulation.h"
#include "platform/gma/GmaProfile.h"
#include "platform/gma/GmaSimulation.h"
#include "platform/max/MaxProfile.h"
#include "platform/max/MaxSimulation.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace adstest {

using KalvorSdk::AdsHandler;
using KalvorSdk::Monetization::AD_Type;
using KalvorSdk::Monetization::AD_TYPE;
using KalvorSdk::Monetization::AdsManager;
using KalvorSdk::Monetization::Callback;
using Strings = std::vector<std::string>;
// Short names for the two networks. Being constexpr at namespace scope they have internal linkage,
// so several test files can include this header without clashing.
constexpr AD_TYPE ADMOB = AD_TYPE::ADMOB;
constexpr AD_TYPE MAX = AD_TYPE::APPLOVIN;

// Tests fill this with designated initializers, which must follow the declaration order, so moving
// a field can break their calls.
struct Options {
    nlohmann::json admob = nlohmann::json::object();  // networks.admob knobs
    nlohmann::json max = nlohmann::json::object();    // networks.max knobs
    // A test that sets this replaces the whole object and is not merged with the default: to
    // change only the memory it has to repeat the reachable and internet entries.
    nlohmann::json device = {{"reachable", true}, {"internet", true}, {"memory_mb", 4096}};
    nlohmann::json remote = {{"fetch", "success"}, {"latency_s", 0.2}};
    // Text, not a JSON boolean. Build uses it both as the fetched remote value and as the local
    // default, so the switch reads the same before and after the fetch.
    std::string allads = "true";
    bool handler = true;                         // add the scene ad driver
    std::function<void(AdsManager&)> configure;  // runs before the facade awakes
};

// Records which callbacks ran, in order.
struct Calls {
    Strings order;
    Callback Note(std::string name) {
        // The callback keeps a pointer to this Calls object, so the object must outlive every ad
        // that may still call back, and must not be moved meanwhile. The name is captured by value
        // and has no such limit.
        return [this, name] { order.push_back(name); };
    }
};

class AdsFixture : public ::testing::Test {
protected:
    engine::CaptureSink log;  // declared first: it outlives the engine's last log lines
    engine::Engine engine;
    // This reference and the next one point into the engine, so the engine has to be declared, and
    // therefore constructed, before them.
    engine::Context& ctx = engine.Ctx();
    engine::World& world = *ctx.world;
    std::unique_ptr<platform::Platform> platform;
    std::unique_ptr<platform::gma::GmaSimulation> gma;
    std::unique_ptr<platform::max::MaxSimulation> max;

    // These pointers do not own anything: the world owns the components. They are set in Build and
    // dangle once the world is cleared.
    KalvorSdk::Firebase::FirebaseManager* firebase = nullptr;
    KalvorSdk::Networking::ConnectionDetector* watch = nullptr;
    KalvorSdk::AdMob::AdManager* admob = nullptr;
    KalvorSdk::AppLovin::ApplovinManager* applovin = nullptr;
    AdsManager* ads = nullptr;
    // Stays null when Options::handler is false.
    AdsHandler* handler = nullptr;
    engine::GameObject* overlay = nullptr;

    AdsFixture() { ctx.log->AddSink(&log); }
    ~AdsFixture() override {
        // The objects go first, while the clients they call still exist.
        engine.Shutdown();
        world.Clear();
        // Withdraws the pointer from the context before the simulation behind it is deleted, so
        // nothing can look up a dead client.
        ctx.Provide<platform::max::MaxClient>(nullptr);
        max.reset();
        gma.reset();
        platform.reset();
        // Removed last, so that log lines written during the teardown are still captured.
        ctx.log->RemoveSink(&log);
    }

    // Like the load helpers, this returns void because the fatal ASSERT macros need it. Such a
    // failure leaves only the current function; the caller carries on.
    void Build(const Options& o = {}) {
        nlohmann::json remote = o.remote;
        // Indexing creates the "values" object when the test gave none. An "allads" entry the test
        // put there itself is overwritten, so Options::allads is the one place to set it.
        remote["values"]["allads"] = o.allads;
        platform = std::make_unique<platform::Platform>(
            ctx, nlohmann::json{{"device", o.device}, {"remote", remote}});
        ASSERT_TRUE(platform->Ok()) << platform::JoinErrors(platform->Errors());

        std::string error;
        auto gmaProfile = platform::gma::GmaProfile::Parse(o.admob, error);
        ASSERT_TRUE(gmaProfile) << error;
        // The last argument is a constant here and in the MAX simulation below, so two builds with
        // equal options start alike. The replay test compares two such sessions.
        gma = std::make_unique<platform::gma::GmaSimulation>(ctx, *gmaProfile, 3);
        gma->ProvideTo(ctx);
        std::vector<std::string> errors;
        max = std::make_unique<platform::max::MaxSimulation>(
            ctx, platform::max::MaxProfile::FromJson(o.max, "networks.max", errors), 4);
        ASSERT_TRUE(errors.empty()) << errors.front();
        // Both clients are provided before the scene is built, so they are already in the context
        // when the components awake.
        ctx.Provide<platform::max::MaxClient>(max.get());

        world.BeginBuild();
        using KalvorSdk::Firebase::ValueType;
        firebase = &world.CreateGameObject("Firebase").AddComponent<KalvorSdk::Firebase::FirebaseManager>();
        // Local defaults are given as text plus a type, and "allads" repeats the remote value.
        firebase->_defaultValues = {{"allads", o.allads, ValueType::Bool},
                                    {"AdTimer", "30", ValueType::Long}};
        watch =
            &world.CreateGameObject("Connection").AddComponent<KalvorSdk::Networking::ConnectionDetector>();
        // The adapters come before the facade in the same build; a test that needs the other order
        // has to build its scene itself.
        BuildAdMob();
        BuildMax();
        auto& root = world.CreateGameObject("AdsManager");
        ads = &root.AddComponent<AdsManager>();
        overlay = &world.CreateGameObject("LoadingAd", &root);
        overlay->SetActive(false);
        ads->loadingAd = overlay;
        // Runs after the fixture's own settings, so a test can override them, loadingAd included,
        // but before EndBuild, so the facade awakes with the result. The driver does not exist yet
        // and `handler` is still null here.
        if (o.configure) o.configure(*ads);
        if (o.handler) handler = &world.CreateGameObject("AdsHandler").AddComponent<AdsHandler>();
        world.EndBuild();
    }

    // Builds and runs until both networks are ready and remote data has loaded.
    void BuildReady(const Options& o = {}) {
        Build(o);
        // The three conditions come true at different times, so all are awaited together. On a
        // timeout the assertion returns at once, before the Mark below.
        ASSERT_TRUE(engine.RunUntil(
            [&] { return admob->CanShowAd() && applovin->_initialized && firebase->dataLoaded(); }, 15.0))
            << "the networks never became ready";
        // Settle comes before Mark so that late startup events fall before the mark. In the other
        // order they would show up in the first Events() a test compares.
        Settle();
        Mark();
    }

    // Runs until `done` holds, at most `seconds` of real time.
    bool RunUntil(const std::function<bool()>& done, double seconds = 10.0) {
        return engine.RunUntil(done, seconds);
    }

    // Lets pending loads and deliveries complete.
    void Settle(double seconds = 1.0) { engine.RunFor(seconds); }

    // Ads loaded on one network, waited for.
    void LoadBanners(AD_TYPE network) {
        // Any value other than ADMOB takes the MAX branch.
        if (network == ADMOB) {
            for (int i = 0; i < 3; ++i) admob->DisplayBannerAd(i, nullptr, nullptr, nullptr, nullptr);
            ASSERT_TRUE(RunUntil([&] { return admob->IsBannerAvailable(0) && admob->IsBannerAvailable(2); }));
        } else {
            for (int i = 0; i < 2; ++i) applovin->LoadBannerAd(i, nullptr, nullptr);
            // MAX keeps its MREC in a component of its own, while AdMob's is simply banner 2 of
            // the loop above. That is why only this branch has a separate MREC request.
            applovin->LoadMRectBannerAd(0, nullptr, nullptr);
            ASSERT_TRUE(RunUntil([&] {
                return applovin->IsBannerAvailable(0) && applovin->IsBannerAvailable(1) &&
                       applovin->IsMRectBannerAvailable(0);
            }));
            // MAX shows a banner as soon as it loads; start from hidden views.
            applovin->ToggleBannerAd(-1, false);
            // The MREC is not among the banners, so it needs its own call to be hidden.
            applovin->ToggleMRectBannerAd(0, false);
        }
        Settle(0.1);
    }
    void LoadInterstitial(AD_TYPE network) {
        if (network == ADMOB)
            admob->LoadInterstitialAd(-1, nullptr, nullptr, nullptr);
        else
            applovin->LoadInterstitialAd(-1, nullptr, nullptr);
        // Asks the facade and not the adapter, so the helper returns only when the facade itself
        // sees the ad.
        ASSERT_TRUE(RunUntil([&] { return ads->IsInterstitialAvailable(network); }));
    }
    void LoadRewarded(AD_TYPE network) {
        if (network == ADMOB)
            admob->LoadRewardedAd(-1, nullptr, nullptr, nullptr);
        else
            applovin->LoadRewardedAd(-1, nullptr, nullptr);
        ASSERT_TRUE(RunUntil([&] { return ads->IsRewardedAvailable(network); }));
    }

    // Banner views as the networks hold them.
    bool AdMobVisible(const std::string& unit) const {
        // The first view with this unit id decides, even when it is hidden.
        for (const auto& view : gma->Banners())
            if (view->GetAdUnitID() == unit) return view->IsVisible();
        // False means hidden or not there at all, so a false result does not prove that the view
        // exists.
        return false;
    }
    platform::gma::AdPosition AdMobPosition(const std::string& unit) const {
        for (const auto& view : gma->Banners())
            if (view->GetAdUnitID() == unit) return view->GetPosition();
        // Stands for "no such view". It lies outside the valid positions, so comparing it with a
        // named one fails instead of passing by accident.
        return static_cast<platform::gma::AdPosition>(-1);
    }
    bool MaxVisible(platform::max::Format format, const std::string& unit) const {
        // The lookup gives null for a unit without a view, which counts as not visible.
        const auto* view = max->FindAdView(format, unit);
        return view && view->visible;
    }
    // Turns a slot index into the unit id set in BuildAdMob: 1 becomes "ban-1", 2 becomes
    // "mrec-2". A changed id there must be changed here too, or these checks quietly report false.
    bool AdMobBanner(int i) const { return AdMobVisible(i == 2 ? "mrec-2" : "ban-" + std::to_string(i)); }
    bool MaxBanner(int i) const { return MaxVisible(platform::max::Format::Banner, "b" + std::to_string(i)); }
    bool MaxMRec() const { return MaxVisible(platform::max::Format::MRec, "m0"); }

    // The full-screen ad on screen, as "admob <unit>" or "max <unit>"; empty without one.
    std::string OnScreen() const {
        // AdMob is asked first, so if both networks had an ad up, only AdMob's would be named.
        if (gma->HasShownAd()) return "admob " + gma->ShownAdUnit();
        if (auto shown = max->AdOnScreen()) return "max " + shown->unitId;
        return "";
    }

    // Analytics events since the last Mark, revenue reports left out.
    void Mark() { eventMark_ = platform->Firebase().EventNames().size(); }
    Strings Events() const {
        const auto names = platform->Firebase().EventNames();
        Strings out;
        // The mark is the number of events seen so far, hence the index of the first new one:
        // marked at 5 with 8 events now, entries 5, 6 and 7 are looked at. Without any Mark the
        // count starts from the first event.
        for (std::size_t i = eventMark_; i < names.size(); ++i)
            if (names[i] != "ad_impression") out.push_back(names[i]);
        return out;
    }
    // Builds on Events, so it counts from the last Mark, and asking for "ad_impression" gives 0
    // whatever was logged.
    int Count(const std::string& name) const {
        const auto names = Events();
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }

    // Log lines that are exactly `text`.
    int Lines(const std::string& text) const {
        // Covers the whole captured log; Mark has no influence on it. A line that merely contains
        // the text is not counted.
        const auto texts = log.Texts();
        return static_cast<int>(std::count(texts.begin(), texts.end(), text));
    }

    void SetOnline(bool online) { platform->Device().SetReachable(online); }

private:
    std::size_t eventMark_ = 0;

    // All AdMob components share one object, unlike the MAX side with a child object per format.
    // The unit ids are what the visibility, position and on-screen checks compare with.
    void BuildAdMob() {
        using namespace KalvorSdk::AdMob;
        auto& root = world.CreateGameObject("AdMob");
        admob = &root.AddComponent<AdManager>();
        // Lies between the default device memory of 4096 and the 500 a test uses to keep the
        // networks from starting.
        admob->_minimumRamRequired = 1000;
        // Short, so that several queued loads finish well within the waits of the load helpers.
        admob->_loadRequestsDelay = 0.1f;
        root.AddComponent<AdMobInitialization>();
        auto& inter = root.AddComponent<InterstitiallAd>();
        auto& rewarded = root.AddComponent<RewardeddAd>();
        auto& rewardedInter = root.AddComponent<InterstitialRewardedAd>();
        auto& banner = root.AddComponent<BannerAd>();
        auto& appOpen = root.AddComponent<AppOpenedAd>();
        inter._interstitialAdUnits.resize(2);
        inter._interstitialAdUnits[0].AdUnitID = "int-0";
        inter._interstitialAdUnits[1].AdUnitID = "int-1";
        rewarded._rewardedAdUnits.resize(2);
        rewarded._rewardedAdUnits[0].AdUnitID = "rw-0";
        rewarded._rewardedAdUnits[1].AdUnitID = "rw-1";
        rewardedInter._rewardedInterstitialAdUnits.resize(1);
        rewardedInter._rewardedInterstitialAdUnits[0].AdUnitID = "ri-0";
        // The order matters: the facade shows its MREC through AdMob's banner 2, so the rectangle
        // must be the third unit.
        banner._bannerAdUnits.resize(3);
        banner._bannerAdUnits[0].AdUnitID = "ban-0";
        banner._bannerAdUnits[1].AdUnitID = "ban-1";
        banner._bannerAdUnits[1]._bannerType = BannerAd::BannerType::Adaptive;
        banner._bannerAdUnits[2].AdUnitID = "mrec-2";
        banner._bannerAdUnits[2]._bannerType = BannerAd::BannerType::Rectangle;
        appOpen._appOpenAdUnits.resize(1);
        appOpen._appOpenAdUnits[0].AdUnitID = "ao-0";
    }

    // Every format gets a child object under the manager's object. The ids differ from AdMob's, so
    // a result can be traced to its network.
    void BuildMax() {
        using namespace KalvorSdk::AppLovin;
        auto& root = world.CreateGameObject("ApplovinManager");
        applovin = &root.AddComponent<ApplovinManager>();
        applovin->_delayBetweenLoadRequests = 0.1f;
        world.CreateGameObject("Init", &root).AddComponent<AppLovinInitialization>();
        auto& inter = world.CreateGameObject("Interstitial", &root).AddComponent<InterstitialAd>();
        inter._interstitialAdUnits.resize(2);
        for (int i = 0; i < 2; ++i) inter._interstitialAdUnits[i].AdUnitID = "i" + std::to_string(i);
        auto& rewarded = world.CreateGameObject("Rewarded", &root).AddComponent<RewardedAd>();
        rewarded._rewardedAdUnits.resize(2);
        for (int i = 0; i < 2; ++i) rewarded._rewardedAdUnits[i].AdUnitID = "r" + std::to_string(i);
        auto& appOpen = world.CreateGameObject("AppOpen", &root).AddComponent<AppOpenAd>();
        appOpen._appOpenAdUnits.resize(1);
        appOpen._appOpenAdUnits[0].AdUnitID = "a0";
        auto& banner = world.CreateGameObject("Banner", &root).AddComponent<BannerrAd>();
        banner._bannerAdUnits.resize(2);
        for (int i = 0; i < 2; ++i) {
            banner._bannerAdUnits[i].AdUnitID = "b" + std::to_string(i);
            // A known start position for both units: after a test moves "b1", "b0" still being at
            // BottomCenter shows that only the one banner moved.
            banner._bannerAdUnits[i]._bannerPosition = platform::max::BannerPosition::BottomCenter;
        }
        // Repeats the id of unit 0, the one MaxBanner(0) looks up.
        banner._fixedWidthBannerAdUnitID = "b0";
        auto& mrec = world.CreateGameObject("MRec", &root).AddComponent<MRectBannerAd>();
        mrec._mRectbannerAdUnits.resize(1);
        mrec._mRectbannerAdUnits[0].AdUnitID = "m0";
        mrec._mRectbannerAdUnits[0]._mrectBannerPosition = platform::max::AdViewPosition::Centered;
    }
};

}  // namespace adstest
