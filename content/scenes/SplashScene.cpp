#include "content/scenes/SplashScene.h"

#include "content/scenes/SceneParts.h"
#include "content/scenes/SceneSettings.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "frontend/FrontendScenes.h"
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
#include "monetization/core/AdsManager.h"
#include "monetization/core/AppsFlyerManager.h"
#include "monetization/core/ConnectionDetector.h"
#include "monetization/core/FirebaseManager.h"

#include <string>

namespace cellbreak {

namespace {

using KalvorSdk::Firebase::ValueType;

// Remote-config defaults, in force until (and unless) a fetch brings values: ads on, a timed
// interstitial every 45 s of play, splash ads on, the first-session flow on, and the
// level-complete reward prompt offered.
void BuildFirebase(engine::World& world) {
    auto& firebase =
        world.CreateGameObject("FirebaseManager").AddComponent<KalvorSdk::Firebase::FirebaseManager>();
    firebase._defaultValues = {
        {"allads", "true", ValueType::Bool},          {"AdTimer", "45", ValueType::Long},
        {"SplashAd", "true", ValueType::Bool},        {"FirstSessionFlow", "true", ValueType::Bool},
        {"CompleteMissOut", "true", ValueType::Bool},
    };
}

void BuildConnectionDetector(engine::World& world, const SceneSettings& settings) {
    auto& watch = world.CreateGameObject("ConnectionDetector")
                      .AddComponent<KalvorSdk::Networking::ConnectionDetector>();
    watch._networkCheckDelay = settings.networkCheckDelay;
    watch._probeTimeout = settings.probeTimeout;
    watch._probeUrl = settings.probeUrl;
}

template <class Unit>
std::vector<Unit> Units(const char* id, int count) {
    std::vector<Unit> units(static_cast<std::size_t>(count));
    for (auto& unit : units) unit.AdUnitID = id;
    return units;
}

// AdMob: the manager with its six format components on children. Every unit uses Google's
// published sample id of its format. Start-up loads, a second apart once AdMob is up: the
// interstitial, rewarded and rewarded-interstitial rotations, then the standard, adaptive and
// rectangle banners (hidden until a scene shows them). App-open ads are loaded by the facade.
KalvorSdk::AdMob::AdManager& BuildAdMob(engine::World& world, const SceneSettings& settings) {
    using namespace KalvorSdk::AdMob;
    auto& root = world.CreateGameObject("AdManager");
    auto& manager = root.AddComponent<AdManager>();
    manager._minimumRamRequired = settings.admobMinimumRamMb;
    manager._loadRequestsDelay = settings.admobLoadRequestsDelay;

    auto& init = world.CreateGameObject("AdMobInitialization", &root).AddComponent<AdMobInitialization>();
    auto& interstitial = world.CreateGameObject("InterstitiallAd", &root).AddComponent<InterstitiallAd>();
    interstitial._interstitialAdUnits = Units<InterstitialAdUnit>(InterstitiallAd::TEST_AD_ID, 2);
    auto& rewarded = world.CreateGameObject("RewardeddAd", &root).AddComponent<RewardeddAd>();
    rewarded._rewardedAdUnits = Units<RewardedAdUnit>(RewardeddAd::TEST_AD_ID, 2);
    auto& rewardedInterstitial =
        world.CreateGameObject("InterstitialRewardedAd", &root).AddComponent<InterstitialRewardedAd>();
    rewardedInterstitial._rewardedInterstitialAdUnits =
        Units<RewardedInterstitialAdUnit>(InterstitialRewardedAd::TEST_AD_ID, 1);
    auto& banner = world.CreateGameObject("BannerAd", &root).AddComponent<BannerAd>();
    banner._bannerAdUnits = Units<BannerAdUnit>(BannerAd::TEST_AD_ID, 3);
    banner._bannerAdUnits[0]._bannerType = BannerAdUnit::BannerType::Normal;
    banner._bannerAdUnits[0]._adPosition = platform::gma::AdPosition::Bottom;
    banner._bannerAdUnits[1]._bannerType = BannerAdUnit::BannerType::Adaptive;
    banner._bannerAdUnits[1]._adPosition = platform::gma::AdPosition::Bottom;
    // Unit 2 is the facade's MREC.
    banner._bannerAdUnits[2]._bannerType = BannerAdUnit::BannerType::Rectangle;
    banner._bannerAdUnits[2]._adPosition = platform::gma::AdPosition::Center;
    // Unit 0 is the launch ad; units 1 and 2 are spares loaded by index.
    auto& appOpen = world.CreateGameObject("AppOpenedAd", &root).AddComponent<AppOpenedAd>();
    appOpen._appOpenAdUnits = Units<AppOpenAdUnit>(AppOpenedAd::TEST_AD_ID, 1);

    auto action = [&](float delay, std::function<void()> load) {
        AdMobInitialization::OnInitializedEvent event;
        event.Delay = delay;
        event.Action.AddListener(std::move(load));
        init._onInitializedEvents.push_back(std::move(event));
    };
    action(0.0f, [&interstitial] { interstitial.LoadInterstitialAdAuto(); });
    action(1.0f, [&rewarded] { rewarded.LoadRewardedAdAuto(); });
    action(1.0f, [&rewardedInterstitial] { rewardedInterstitial.LoadRewardedInterstitialAdAuto(); });
    action(1.0f, [&banner] { banner.LoadBannerAdAtIndex(0); });
    action(1.0f, [&banner] { banner.LoadBannerAdAtIndex(1); });
    action(1.0f, [&banner] { banner.LoadBannerAdAtIndex(2); });
    return manager;
}

// AppLovin MAX: the manager with its initialiser and five unit components on children. MAX has
// no public sample ids; the units carry this game's placement names. MAX is the fallback
// network: its start-up loads the interstitial and rewarded rotations, then its two banners and
// its MREC. They load hidden and show only when the facade routes a slot to MAX (AdMob has no
// banner for it), so a MAX banner never appears beside AdMob's.
KalvorSdk::AppLovin::ApplovinManager& BuildApplovin(engine::World& world, const SceneSettings& settings) {
    using namespace KalvorSdk::AppLovin;
    auto& root = world.CreateGameObject("ApplovinManager");
    auto& manager = root.AddComponent<ApplovinManager>();
    manager._delayBetweenLoadRequests = settings.maxDelayBetweenLoadRequests;

    auto& init =
        world.CreateGameObject("AppLovinInitialization", &root).AddComponent<AppLovinInitialization>();
    auto& interstitial = world.CreateGameObject("InterstitialAd", &root).AddComponent<InterstitialAd>();
    interstitial._interstitialAdUnits.resize(2);
    interstitial._interstitialAdUnits[0].AdUnitID = "cellbreak_max_interstitial_0";
    interstitial._interstitialAdUnits[1].AdUnitID = "cellbreak_max_interstitial_1";
    auto& rewarded = world.CreateGameObject("RewardedAd", &root).AddComponent<RewardedAd>();
    rewarded._rewardedAdUnits.resize(2);
    rewarded._rewardedAdUnits[0].AdUnitID = "cellbreak_max_rewarded_0";
    rewarded._rewardedAdUnits[1].AdUnitID = "cellbreak_max_rewarded_1";
    auto& appOpen = world.CreateGameObject("AppOpenAd", &root).AddComponent<AppOpenAd>();
    appOpen._appOpenAdUnits.resize(1);
    appOpen._appOpenAdUnits[0].AdUnitID = "cellbreak_max_app_open_0";
    auto& banner = world.CreateGameObject("BannerrAd", &root).AddComponent<BannerrAd>();
    banner._bannerAdUnits.resize(2);
    banner._bannerAdUnits[0].AdUnitID = "cellbreak_max_banner_0";
    banner._bannerAdUnits[1].AdUnitID = "cellbreak_max_banner_1";
    for (auto& unit : banner._bannerAdUnits) {
        unit._bannerPosition = platform::max::BannerPosition::BottomCenter;
        unit._backgroundColor = {0, 0, 0, 0};  // transparent: the game shows through beside the ad
    }
    banner._fixedWidthBannerAdUnitID = "cellbreak_max_banner_0";
    auto& mrec = world.CreateGameObject("MRectBannerAd", &root).AddComponent<MRectBannerAd>();
    mrec._mRectbannerAdUnits.resize(1);
    mrec._mRectbannerAdUnits[0].AdUnitID = "cellbreak_max_mrec_0";
    mrec._mRectbannerAdUnits[0]._mrectBannerPosition = platform::max::AdViewPosition::Centered;
    mrec._mRectbannerAdUnits[0]._backgroundColor = {0, 0, 0, 0};

    auto action = [&](float delay, std::function<void()> load) {
        OnInitializedEvent event;
        event.Delay = delay;
        event.Action.AddListener(std::move(load));
        init._onInitializedEvents.push_back(std::move(event));
    };
    action(0.0f, [&interstitial] { interstitial.LoadInterstitialAdAuto(); });
    action(1.0f, [&rewarded] { rewarded.LoadRewardedAdAuto(); });
    // With ads switched off remotely there is nothing for them to stand in for.
    auto adsOn = [] {
        auto* firebase = KalvorSdk::Firebase::FirebaseManager::Main.Get();
        return firebase && firebase->GetBool("allads");
    };
    action(1.0f, [&banner, adsOn] {
        if (adsOn()) banner.LoadBannerAd(0);
    });
    action(1.0f, [&banner, adsOn] {
        if (adsOn()) banner.LoadBannerAd(1);
    });
    action(1.0f, [&mrec, adsOn] {
        if (adsOn()) mrec.LoadMRectBannerAd(0);
    });
    return manager;
}

// The facade, created after both adapters (its start-up writes to them).
void BuildFacade(engine::Context& ctx) {
    auto& object = ctx.world->CreateGameObject("AdsManager");
    object.AddComponent<KalvorSdk::Monetization::AdsManager>();
    ConfigureFacade(ctx, object);
}

void BuildAppsFlyer(engine::World& world, const SceneSettings& settings) {
    auto& attribution =
        world.CreateGameObject("AppsFlyerManager").AddComponent<KalvorSdk::AppsFlyer::AppsFlyerManager>();
    attribution._devKey = settings.appsFlyerDevKey;
}

}  // namespace

void BuildSplashScene(engine::Context& ctx, const SceneSettings& settings) {
    engine::World& world = *ctx.world;
    BuildFirebase(world);
    BuildConnectionDetector(world, settings);
    auto& admob = BuildAdMob(world, settings);
    auto& max = BuildApplovin(world, settings);
    BindAdEventsToOverlay(ctx, admob, max);
    BuildFacade(ctx);
    BuildAppsFlyer(world, settings);

    BuildSplashLoadingBar(ctx);
    BuildAdDriver(ctx, nullptr);
}

}  // namespace cellbreak
