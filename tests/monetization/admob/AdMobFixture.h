/*
 * Gives each test its own engine and lets it play an AdMob session frame by frame. SetUp puts the
 * log sink, platform and ads simulation in place first, then Build creates the components and
 * fills the pointers that tests use, and BuildReady also runs the engine until the manager can
 * show ads. Tests then call the manager, move time on with the Run helpers and steer the
 * simulation. Results are read back from the shared engine context's trace, the captured log and
 * the platform's event records.
 */
#pragma once
// A small AdMob scene for tests: the platform stand-ins (device, HTTP, Firebase, attribution),
// the ads-client simulation, a connectivity watch, and the AdMob manager's object with its six
// format components. Tests set units and scene values in `Build`'s configure step.

#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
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
#include "monetization/core/ConnectionDetector.h"
#include "monetization/core/FirebaseManager.h"
#include "platform/Platform.h"
#include "platform/device/DeviceSimulation.h"
#include "platform/gma/GmaSimulation.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace admobtest {

using namespace KalvorSdk::AdMob;
using platform::gma::FormatProfile;
using platform::gma::GmaSimulation;

// Records which callbacks ran, in order.
struct Calls {
    std::vector<std::string> order;
    // The callback holds a pointer to this object, so a Calls must outlive every run of the
    // callbacks it hands out. The name is copied into the callback.
    Callback Note(std::string name) {
        return [this, name] { order.push_back(name); };
    }
    int Count(const std::string& name) const {
        return static_cast<int>(std::count(order.begin(), order.end(), name));
    }
};

// Units with these ids; an id ending in '*' is excluded from automatic rotation.
template <class Unit>
std::vector<Unit> UnitsOf(std::initializer_list<std::string> ids) {
    std::vector<Unit> units;
    // Taken by value because the list's elements are const and the marker has to be cut off. "B*"
    // becomes the id "B" with ExcludeFromAutoplay set; the empty check comes first because back()
    // needs at least one character.
    for (std::string id : ids) {
        Unit unit;
        if (!id.empty() && id.back() == '*') {
            id.pop_back();
            unit.ExcludeFromAutoplay = true;
        }
        unit.AdUnitID = id;
        units.push_back(std::move(unit));
    }
    return units;
}

// Gap k between requests is the back-off delay 2^min(k + 1, 6) plus a few frames of delivery.
inline void ExpectBackOff(const std::vector<double>& gaps, std::size_t count) {
    // A fatal check here leaves only this helper, not the calling test. It keeps the loop from
    // reading past the end; gaps beyond `count` are not checked.
    ASSERT_GE(gaps.size(), count);
    for (std::size_t k = 0; k < count; ++k) {
        // The first gaps are 2, 4, 8, 16 and 32 s. From k = 5 on the exponent stays at 6, so k = 5
        // and k = 6 both expect 64 s.
        const double delay = std::pow(2.0, std::min<double>(k + 1, 6));
        EXPECT_GE(gaps[k], delay - 0.01) << "gap " << k;
        EXPECT_LE(gaps[k], delay + 0.3) << "gap " << k;
    }
}

inline engine::EngineSettings Settings(double frameSeconds) {
    engine::EngineSettings settings;
    settings.frameSeconds = frameSeconds;
    return settings;
}

// Members are destroyed in reverse order of declaration, so `sim`, `plat` and `log` go before the
// engine whose context they work with. Keep `engine` declared first.
class AdMobTest : public ::testing::Test {
protected:
    explicit AdMobTest(double frameSeconds = 1.0 / 60.0) : engine(Settings(frameSeconds)) {}

    engine::Engine engine;
    engine::CaptureSink log;
    // Read once, in SetUp, to make the platform. A test body runs after that, so it changes the
    // connection through SetOnline instead of editing this.
    nlohmann::json device = {{"reachable", true}, {"internet", true}, {"memory_mb", 4096}};
    std::unique_ptr<platform::Platform> plat;
    std::unique_ptr<GmaSimulation> sim;

    // These stay null until Build fills them in. The components are created through the world, and
    // the fixture never deletes them.
    KalvorSdk::Networking::ConnectionDetector* detector = nullptr;
    AdManager* manager = nullptr;
    AdMobInitialization* init = nullptr;
    InterstitiallAd* interstitial = nullptr;
    RewardeddAd* rewarded = nullptr;
    InterstitialRewardedAd* rewardedInterstitial = nullptr;
    BannerAd* banner = nullptr;
    AppOpenedAd* appOpen = nullptr;

    engine::Context& Ctx() { return engine.Ctx(); }

    void SetUp() override {
        // Added before the platform and the simulation are made, so that lines logged while they
        // start are captured too.
        Ctx().log->AddSink(&log);
        plat = std::make_unique<platform::Platform>(Ctx(), nlohmann::json{{"device", device}});
        sim = std::make_unique<GmaSimulation>(Ctx());
        sim->ProvideTo(Ctx());
        // A short delay keeps a load from completing in the same instant as its request, so tests
        // wait with RunUntil. FailEveryLoad sets it to zero.
        sim->MutableProfile().ForEachFormat([](FormatProfile& f) { f.load_latency_s = 0.1; });
    }

    // The logger was given a plain pointer to `log`, which is destroyed before the engine.
    // Removing it here keeps later engine output from reaching a dead sink.
    void TearDown() override { Ctx().log->RemoveSink(&log); }

    // Builds the scene; `configure` runs before the components awake.
    void Build(const std::function<void()>& configure = {}) {
        engine::World& world = *Ctx().world;
        world.BeginBuild();
        auto& net = world.CreateGameObject("ConnectionDetector");
        detector = &net.AddComponent<KalvorSdk::Networking::ConnectionDetector>();
        auto& root = world.CreateGameObject("AdMob");
        manager = &root.AddComponent<AdManager>();
        manager->_minimumRamRequired = 1000;
        manager->_loadRequestsDelay = 1.0f;
        init = &root.AddComponent<AdMobInitialization>();
        interstitial = &root.AddComponent<InterstitiallAd>();
        rewarded = &root.AddComponent<RewardeddAd>();
        rewardedInterstitial = &root.AddComponent<InterstitialRewardedAd>();
        banner = &root.AddComponent<BannerAd>();
        appOpen = &root.AddComponent<AppOpenedAd>();
        interstitial->_interstitialAdUnits = UnitsOf<InterstitialAdUnit>({"int-A", "int-B", "int-C"});
        rewarded->_rewardedAdUnits = UnitsOf<RewardedAdUnit>({"rw-A", "rw-B"});
        rewardedInterstitial->_rewardedInterstitialAdUnits =
            UnitsOf<RewardedInterstitialAdUnit>({"ri-A", "ri-B"});
        // The three banners differ on purpose: the first keeps the default type and position, the
        // second is adaptive, and the third is a centred rectangle.
        banner->_bannerAdUnits.resize(3);
        banner->_bannerAdUnits[0].AdUnitID = "ban-0";
        banner->_bannerAdUnits[1].AdUnitID = "ban-1";
        banner->_bannerAdUnits[1]._bannerType = BannerAd::BannerType::Adaptive;
        banner->_bannerAdUnits[2].AdUnitID = "mrec-2";
        banner->_bannerAdUnits[2]._bannerType = BannerAd::BannerType::Rectangle;
        banner->_bannerAdUnits[2]._adPosition = platform::gma::AdPosition::Center;
        appOpen->_appOpenAdUnits = UnitsOf<AppOpenAdUnit>({"ao-0", "ao-1", "ao-2"});
        // Runs after the defaults are set and the pointers are filled, so a test can use the
        // pointers and replace any unit or setting. An empty function is skipped.
        if (configure) configure();
        world.EndBuild();
    }

    // Builds and runs until AdMob can serve.
    void BuildReady(const std::function<void()>& configure = {}) {
        Build(configure);
        // On a timeout this records a fatal failure but returns only from BuildReady; the test's
        // next line still runs.
        ASSERT_TRUE(engine.RunUntil([&] { return manager->CanShowAd(); }, 10)) << "AdMob never became ready";
    }

    // A remote-config manager whose installed defaults include "AdTimer" = `adTimer`.
    KalvorSdk::Firebase::FirebaseManager* firebase = nullptr;
    void AddFirebase(const std::string& adTimer = "30") {
        engine::World& world = *Ctx().world;
        world.BeginBuild();
        firebase = &world.CreateGameObject("Firebase").AddComponent<KalvorSdk::Firebase::FirebaseManager>();
        firebase->_defaultValues = {{"AdTimer", adTimer, KalvorSdk::Firebase::ValueType::Long}};
        world.EndBuild();
        // Waits for the value as well as for initialisation, since GetLong may still give 0. For
        // this reason `adTimer` should not be "0", which could not satisfy the wait.
        ASSERT_TRUE(RunUntil([&] { return firebase->Initialized() && firebase->GetLong("AdTimer") != 0; }));
    }

    // Failed loads: every load fails (no fill), with no waiting.
    void FailEveryLoad() {
        // Call it after the scene is ready and before the load under test. With no latency, the
        // gaps between requests are almost pure back-off. Setting `fill` to 1 later lets loads
        // succeed again.
        sim->MutableProfile().ForEachFormat([](FormatProfile& f) {
            f.fill = 0;
            f.load_latency_s = 0;
        });
    }

    // The times of the requests for `unit`, and the gaps between them.
    std::vector<double> RequestGaps(const std::string& unit) {
        // Requests at 5, 7 and 11 s give gaps of 2 and 4. Fewer than two requests give an empty
        // list, and an empty `unit` measures across the requests of all units together.
        std::vector<double> gaps;
        const auto requests = AdRecords("request", unit);
        for (std::size_t i = 1; i < requests.size(); ++i)
            gaps.push_back(requests[i]["t"].get<double>() - requests[i - 1]["t"].get<double>());
        return gaps;
    }

    void SetOnline(bool online) { plat->Device().SetReachable(online); }

    void RunFor(double seconds) { engine.RunFor(seconds); }
    void RunFrames(int frames) { engine.RunFrames(frames); }

    // Runs until `done` holds, at most `seconds` of real time.
    bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
        // Returns false when the time runs out and records no failure itself, so callers wrap it
        // in ASSERT_TRUE.
        return engine.RunUntil(done, seconds);
    }

    // The "ad" trace records with this action (and unit, when given).
    std::vector<nlohmann::json> AdRecords(const std::string& action, const std::string& unit = "") {
        // The "unit" field is read only when a unit is asked for, so records without one can still
        // be matched by action alone.
        std::vector<nlohmann::json> out;
        for (const auto& r : Ctx().trace->Records("ad"))
            if (r["action"] == action && (unit.empty() || r["unit"] == unit)) out.push_back(r);
        return out;
    }
    int Requests(const std::string& unit = "") { return static_cast<int>(AdRecords("request", unit).size()); }
    // Keeps trace order and repeats, so a rotation can be compared as a whole sequence.
    std::vector<std::string> RequestedUnits() {
        std::vector<std::string> out;
        for (const auto& r : AdRecords("request")) out.push_back(r["unit"].get<std::string>());
        return out;
    }

    // Analytics events by name, from the platform's event sink.
    std::vector<nlohmann::json> Events(const std::string& name) {
        // A record without a "name" counts as having an empty one, so it is passed over instead of
        // raising an error.
        std::vector<nlohmann::json> out;
        for (const auto& r : plat->Events().Records())
            if (r.value("name", "") == name) out.push_back(r);
        return out;
    }
};

}  // namespace admobtest
