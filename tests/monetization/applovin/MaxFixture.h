/*
 * Assembles a headless engine run around the MAX adapter, so a test can drive ads through the
 * simulated network and read the outcome from the trace and the log. A test fills an Options,
 * calls Build or BuildInitialized, advances the engine and then queries helpers such as Ads or
 * AdTimes. Build goes from the outside in: platform, MAX simulation, then the scene whose
 * components use them. The component pointers are null until Build has run, and they do not own
 * what they point to. Tear-down withdraws the MAX client before destroying the simulation behind
 * it.
 */
#pragma once
// A headless run with the simulated platform and MAX network, the persistent monetization
// objects the MAX adapter waits for, and the adapter itself: the manager with its initializer
// and five unit components on children, each with a few units.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "monetization/admob/AdManager.h"
#include "monetization/applovin/AppLovinInitialization.h"
#include "monetization/applovin/AppOpenAd.h"
#include "monetization/applovin/ApplovinManager.h"
#include "monetization/applovin/BannerrAd.h"
#include "monetization/applovin/InterstitialAd.h"
#include "monetization/applovin/MRectBannerAd.h"
#include "monetization/applovin/RewardedAd.h"
#include "monetization/core/ConnectionDetector.h"
#include "monetization/core/FirebaseManager.h"
#include "monetization/core/GameplayAdTimer.h"
#include "platform/Platform.h"
#include "platform/appsflyer/AppsFlyerSimulation.h"
#include "platform/device/DeviceSimulation.h"
#include "platform/firebase/FirebaseSimulation.h"
#include "platform/max/MaxSimulation.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace maxtest {

using namespace KalvorSdk::AppLovin;
using platform::max::Format;

// The level manager's side of the timed-interstitial seam.
struct FakeAdTimer : KalvorSdk::Monetization::GameplayAdTimer {
    bool requested = false;
    int resumed = 0;
    bool TimedInterstitialRequested() const override { return requested; }
    void ResumeTimedInterstitial() override { ++resumed; }
};

struct Options {
    nlohmann::json profile = nlohmann::json::object();  // device, remote, networks.max
    bool consentConcluded = true;
    // Kept as text because the Firebase defaults take a string plus a type tag; this one is tagged
    // Bool and adTimer is tagged Long.
    std::string allads = "true";
    std::string adTimer = "45";
    float delayBetweenLoadRequests = 1.0f;
};

class MaxFixture : public ::testing::Test {
protected:
    engine::CaptureSink log;  // declared first: it outlives the engine's last log lines
    engine::Engine engine;
    // Both references are bound from the engine, so engine has to stay declared above them.
    engine::Context& ctx = engine.Ctx();
    engine::World& world = *ctx.world;
    std::unique_ptr<platform::Platform> platform;
    std::unique_ptr<platform::max::MaxSimulation> max;

    KalvorSdk::AdMob::AdManager* admob = nullptr;
    KalvorSdk::Networking::ConnectionDetector* watch = nullptr;
    ApplovinManager* manager = nullptr;
    AppLovinInitialization* init = nullptr;
    InterstitialAd* inter = nullptr;
    RewardedAd* rewarded = nullptr;
    AppOpenAd* appOpen = nullptr;
    BannerrAd* banner = nullptr;
    MRectBannerAd* mrec = nullptr;

    // Attached before Build, so the lines logged while the run is set up are captured too.
    MaxFixture() { ctx.log->AddSink(&log); }
    ~MaxFixture() override {
        // The context holds a raw pointer to the simulation, so it is cleared before the object
        // dies. The simulation then goes before the platform, the reverse of their creation.
        ctx.Provide<platform::max::MaxClient>(nullptr);
        max.reset();
        platform.reset();
        // Detached last, so lines logged while the simulations go down still reach the sink.
        ctx.log->RemoveSink(&log);
    }

    // Builds the run; the adapter starts on the next frame.
    void Build(const Options& o = {}) {
        platform = std::make_unique<platform::Platform>(ctx, o.profile);
        ASSERT_TRUE(platform->Ok()) << platform::JoinErrors(platform->Errors());
        std::vector<std::string> errors;
        const nlohmann::json* maxProfile = nullptr;
        // The keys are tested first because operator[] on a const json does not insert a missing
        // key; reading one that is absent is undefined.
        if (o.profile.contains("networks") && o.profile["networks"].contains("max"))
            maxProfile = &o.profile["networks"]["max"];
        max = std::make_unique<platform::max::MaxSimulation>(
            ctx,
            platform::max::MaxProfile::FromJson(maxProfile ? *maxProfile : nlohmann::json(), "networks.max",
                                                errors),
            7);
        // The message is evaluated only when the assertion fails, and then the vector holds at
        // least one entry for front().
        ASSERT_TRUE(errors.empty()) << errors.front();
        // Provided before the scene exists, so the client is already in the context when the
        // components start.
        ctx.Provide<platform::max::MaxClient>(max.get());

        // Ids and settings are written between BeginBuild and EndBuild, so the components already
        // carry them when the adapter starts on the next frame.
        world.BeginBuild();
        using KalvorSdk::Firebase::ValueType;
        auto& firebase =
            world.CreateGameObject("Firebase").AddComponent<KalvorSdk::Firebase::FirebaseManager>();
        // Replaces the whole default list, so these two keys are the only defaults in the run.
        firebase._defaultValues = {{"allads", o.allads, ValueType::Bool},
                                   {"AdTimer", o.adTimer, ValueType::Long}};
        watch =
            &world.CreateGameObject("Connection").AddComponent<KalvorSdk::Networking::ConnectionDetector>();
        admob = &world.CreateGameObject("AdMob").AddComponent<KalvorSdk::AdMob::AdManager>();

        auto& root = world.CreateGameObject("ApplovinManager");
        manager = &root.AddComponent<ApplovinManager>();
        manager->_delayBetweenLoadRequests = o.delayBetweenLoadRequests;
        init = &world.CreateGameObject("Init", &root).AddComponent<AppLovinInitialization>();
        inter = &world.CreateGameObject("Interstitial", &root).AddComponent<InterstitialAd>();
        // The size and the loop bound must change together. Three units give the ids i0, i1 and
        // i2, which tests use to name a unit.
        inter->_interstitialAdUnits.resize(3);
        for (int i = 0; i < 3; ++i) inter->_interstitialAdUnits[i].AdUnitID = "i" + std::to_string(i);
        rewarded = &world.CreateGameObject("Rewarded", &root).AddComponent<RewardedAd>();
        rewarded->_rewardedAdUnits.resize(2);
        for (int i = 0; i < 2; ++i) rewarded->_rewardedAdUnits[i].AdUnitID = "r" + std::to_string(i);
        appOpen = &world.CreateGameObject("AppOpen", &root).AddComponent<AppOpenAd>();
        appOpen->_appOpenAdUnits.resize(1);
        appOpen->_appOpenAdUnits[0].AdUnitID = "a0";
        banner = &world.CreateGameObject("Banner", &root).AddComponent<BannerrAd>();
        banner->_bannerAdUnits.resize(3);
        // The banners share one position and colour and differ only by id, so a test that moves
        // one can tell it from the rest.
        for (int i = 0; i < 3; ++i) {
            banner->_bannerAdUnits[i].AdUnitID = "b" + std::to_string(i);
            banner->_bannerAdUnits[i]._bannerPosition = platform::max::BannerPosition::BottomCenter;
            banner->_bannerAdUnits[i]._backgroundColor = {0.1f, 0.2f, 0.3f, 1.0f};
        }
        // Has to match one of the ids above; b0 is the first unit, which leaves b1 and b2 as the
        // other kind.
        banner->_fixedWidthBannerAdUnitID = "b0";
        mrec = &world.CreateGameObject("MRec", &root).AddComponent<MRectBannerAd>();
        mrec->_mRectbannerAdUnits.resize(1);
        mrec->_mRectbannerAdUnits[0].AdUnitID = "m0";
        mrec->_mRectbannerAdUnits[0]._mrectBannerPosition = platform::max::AdViewPosition::Centered;
        world.EndBuild();
        admob->_gdprConcluded = o.consentConcluded;
    }

    // Builds the run and lets MAX initialise (online, consent given).
    void BuildInitialized(const Options& o = {}) {
        Build(o);
        // Stops at the first frame where the flag is set; 5 seconds is only the upper bound.
        // Options that hold back consent or the connection belong with Build instead.
        ASSERT_TRUE(engine.RunUntil([&] { return manager->_initialized; }, 5.0)) << "MAX never initialised";
    }

    // Valid only after Build, since platform is null before it.
    platform::device::DeviceSimulation& Device() { return platform->Device(); }

    // The ad records of one action, as "format unit", in order.
    std::vector<std::string> Ads(const std::string& action) const {
        // The unit follows the format after one space, so a single string comparison checks both,
        // and comparing the whole vector checks the order as well.
        std::vector<std::string> out;
        for (const auto& r : ctx.trace->Records("ad"))
            if (r["action"] == action)
                out.push_back(r["format"].get<std::string>() + " " + r["unit"].get<std::string>());
        return out;
    }
    // The real times of the ad records of one action and format.
    std::vector<double> AdTimes(const std::string& action, const std::string& format) const {
        // Keeps the order of the records, so subtracting neighbours gives the gap between two of
        // them.
        std::vector<double> out;
        for (const auto& r : ctx.trace->Records("ad"))
            if (r["action"] == action && r["format"] == format) out.push_back(r["t"].get<double>());
        return out;
    }
    // Log lines that start with `prefix`.
    std::vector<std::string> LinesStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& line : log.Texts())
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }
    // Lets every pending load complete.
    void Settle(double seconds = 1.0) { engine.RunFor(seconds); }
};

// A callback that appends `name` to `calls`.
inline Callback Note(std::vector<std::string>& calls, std::string name) {
    return [&calls, name] { calls.push_back(name); };
}

}  // namespace maxtest
