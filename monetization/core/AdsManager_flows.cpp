// The facade's start-up and timed flows: app-open loads once remote data has arrived, the
// app-open show with its single fallback retry, the background restriction of the fallback
// network, the splash/gameplay interstitial with its overlay, and the ad-loading wait of the
// scene ad driver with its time-out.

#include "engine/core/App.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "monetization/admob/AdMobShared.h"
#include "monetization/core/AdsManager.h"
#include "monetization/core/AdsManagerNetworks.h"
#include "monetization/core/ConnectionDetector.h"
#include "monetization/core/FullScreenArbiter.h"

namespace KalvorSdk::Monetization {

namespace {

using Firebase::FirebaseManager;
using Networking::ConnectionDetector;

bool RemoteDataLoaded() {
    auto* firebase = FirebaseManager::Main.Get();
    return firebase && firebase->dataLoaded();
}

bool FirebaseInitialized() {
    auto* firebase = FirebaseManager::Main.Get();
    return firebase && firebase->Initialized();
}

bool AdMobInitialized() {
    auto* admob = Networks::AdMobAdapter();
    return admob && admob->_initialized;
}

bool MaxInitialized() {
    auto* max = Networks::MaxAdapter();
    return max && max->_initialized;
}

void Info(engine::Context& ctx, const char* text) {
    if (ctx.log) ctx.log->Info(text);
}

}  // namespace

// Start-up.

bool AdsManager::RestrictBackgroundAppOpenForFallback() {
    switch (Appopen_Type.Fallback_Ad) {
        case AD_TYPE::APPLOVIN:
            if (auto* max = Networks::MaxAdapter()) {
                max->SetRestrictBackgroundAppOpen(true);
                return true;
            }
            return false;
        case AD_TYPE::ADMOB:
            if (auto* admob = Networks::AdMobAdapter()) {
                admob->SetRestrictBackgroundAppOpen(true);
                return true;
            }
            return false;
    }
    return true;  // no fallback network: nothing to restrict
}

engine::Routine AdsManager::StartUp() {
    co_await engine::WaitUntil{&RemoteDataLoaded};
    LoadAppOpen(Appopen_Type.Main_Ad, -1, true);
    LoadAppOpen(Appopen_Type.Fallback_Ad, -1, true);
}

engine::RoutineHandle AdsManager::LoadAppOpen(AD_TYPE ad_Type, int adIndex, bool reload) {
    return StartCoroutine(LoadAppOpenRoutine(ad_Type, adIndex, reload));
}

engine::Routine AdsManager::LoadAppOpenRoutine(AD_TYPE ad_Type, int adIndex, bool reload) {
    engine::Context* ctx = &Ctx();
    switch (ad_Type) {
        case AD_TYPE::ADMOB: {
            co_await engine::WaitUntil{&AdMobInitialized};
            auto* admob = Networks::AdMobAdapter();
            if (!admob) break;
            admob->LoadAppOpenAd(
                adIndex, reload, nullptr, nullptr, nullptr, [] {},
                [ctx] { Info(*ctx, "close appopen admob"); }, nullptr,
                [ctx] { Info(*ctx, "Admob View Failed"); });
            break;
        }
        case AD_TYPE::APPLOVIN: {
            co_await engine::WaitUntil{&MaxInitialized};
            auto* max = Networks::MaxAdapter();
            if (!max) break;
            max->LoadAppOpenAd(
                adIndex, true, reload, nullptr, nullptr, [] {}, [ctx] { Info(*ctx, "close appopen max"); },
                nullptr, [ctx] { Info(*ctx, "Appopen View Failed"); });
            break;
        }
        default:
            break;
    }
    co_await engine::NextFrame{};
}

// App-open ads.

bool AdsManager::CanShowAppOpen() const { return !FullScreenArbiter::Busy(); }

void AdsManager::Show_AppOpen(Callback /*onAppOpenAdNotAvailabl*/) {
    CountRequest("Show_AppOpen");
    if (!CanShowAppOpen()) return;
    if (IsAppOpenAvailable(Appopen_Type.Main_Ad)) {
        HoldBannersForFullScreen();
        Info(Ctx(), "main AppOpen show");
        Show_AppOpen(Appopen_Type.Main_Ad);
    } else if (IsAppOpenAvailable(Appopen_Type.Fallback_Ad)) {
        HoldBannersForFullScreen();
        Info(Ctx(), "2nd AppOpen show");
        Show_AppOpen(Appopen_Type.Fallback_Ad);
    } else if (Ctx().log) {
        Ctx().log->Warning("App Open Not Available");
    }
}

void AdsManager::Show_AppOpen(AD_TYPE adType) {
    Callback notAvailable = [self = engine::Ref<AdsManager>(this)] {
        if (self) self->OnAppOpenNotAvailable();
    };
    switch (adType) {
        case AD_TYPE::APPLOVIN:
            Info(Ctx(), "Appopen Called from Applovin");
            if (auto* max = Networks::MaxAdapter()) max->ShowAppOpen(-1, std::move(notAvailable));
            break;
        case AD_TYPE::ADMOB:
            Info(Ctx(), "Appopen Called from Admob");
            if (auto* admob = Networks::AdMobAdapter())
                admob->ShowAppopenAd(-1, nullptr, std::move(notAvailable), nullptr, nullptr, nullptr);
            break;
    }
    // The banners put away for this ad come back when it ends (FullScreenArbiter), or now when
    // it never started and no retry is on its way.
    if (!FullScreenArbiter::Busy() && !Ctx().routines->IsRunning(_appOpenAdNotAvailableRoutine))
        RestoreBannersAfterFullScreen();
}

void AdsManager::OnAppOpenNotAvailable() {
    // One retry at a time; the handle is cleared only after the retry's own show, so a report
    // the retry itself raises starts nothing.
    if (Ctx().routines->IsRunning(_appOpenAdNotAvailableRoutine)) return;
    retryTimeScale_ = Ctx().time->TimeScale();
    _appOpenAdNotAvailableRoutine = StartCoroutine(AppOpenAdNotAvailable());
}

engine::Routine AdsManager::AppOpenAdNotAvailable() {
    // Real time, so the retry follows the request it retries even under a paused game; one that
    // comes due after the player is back in play, or with the app in the background again, is
    // dropped rather than shown in the middle of play.
    co_await engine::WaitForSecondsRealtime{kAppOpenRetrySeconds};
    const bool backInPlay = retryTimeScale_ == 0.0f && Ctx().time->TimeScale() > 0.0f;
    const bool inBackground = Ctx().app && Ctx().app->IsPaused();
    if (backInPlay || inBackground) {
        Info(Ctx(), "AppOpen retry dropped");
    } else if (CanShowAppOpen()) {
        Show_AppOpen(Appopen_Type.Fallback_Ad);
    }
    _appOpenAdNotAvailableRoutine = {};
    if (!FullScreenArbiter::Busy()) RestoreBannersAfterFullScreen();
}

// The splash/gameplay interstitial.

void AdsManager::ShowInterstitial_Splash_Gameplay(int /*adIndex*/, bool /*reload*/, Callback, Callback,
                                                  Callback) {
    CountRequest("ShowInterstitial_Splash_Gameplay");
    if (!AllAds()) return;
    StartCoroutine(SplashGameplayInterstitial(-1, true));
}

void AdsManager::Show_Interstitial_SplashGamePlay(AD_TYPE ad_Type, int adIndex, bool reload,
                                                  Callback onAdOpen, Callback onAdClose, Callback onViewFail,
                                                  const std::string& FirebaseKey) {
    Show_Interstitial(ad_Type, adIndex, reload, std::move(onAdOpen), std::move(onAdClose),
                      std::move(onViewFail), FirebaseKey);
}

engine::Routine AdsManager::SplashGameplayInterstitial(int adIndex, bool reload) {
    // Real time throughout: the gameplay scene asks for this while its time scale may be 0.
    if (Ctx().scenes && Ctx().scenes->ActiveSceneName() == "01") {
        if (auto* overlay = loadingAd.Get()) overlay->SetActive(true);
        co_await engine::WaitForSecondsRealtime{kOverlaySeconds};
    } else {
        co_await engine::WaitForSecondsRealtime{kSplashWaitSeconds};
    }
    const AD_Type pair = Interstitial_Type_Splash_GamePlay;
    LogCall("interstitial_call", pair);
    // The level's countdown to its next timed interstitial waits for this one to end; when none
    // shows (nothing ready, another ad up, or the last network failed to show it), it runs
    // again at once rather than stopping for the rest of the level.
    Callback restartCountdown = [ctx = &Ctx()] { AdMob::AdMobShared::RestartGameplayAdTimer(*ctx); };
    if (!FullScreenArbiter::CanShow(Ctx(), pair.Main_Ad, FullScreenFormat::Interstitial)) {
        restartCountdown();
    } else if (CanServeInterstitial(pair.Main_Ad)) {
        Callback viewFailFallback = [self = engine::Ref<AdsManager>(this), adIndex, reload,
                                     restartCountdown] {
            if (self)
                self->Show_Interstitial(self->Interstitial_Type_Splash_GamePlay.Fallback_Ad, adIndex, reload,
                                        nullptr, nullptr, restartCountdown, "viewfail_fallback");
        };
        Show_Interstitial_SplashGamePlay(pair.Main_Ad, adIndex, reload, nullptr, nullptr,
                                         std::move(viewFailFallback), "");
    } else if (CanServeInterstitial(pair.Fallback_Ad)) {
        Show_Interstitial_SplashGamePlay(pair.Fallback_Ad, adIndex, reload, nullptr, nullptr,
                                         restartCountdown, "fallback_interstitial");
    } else {
        if (CheckCanShowAd(pair.Fallback_Ad)) LogEvent("fallback_interstitial_not_available");
        restartCountdown();
    }
    co_await engine::WaitForSecondsRealtime{kOverlayTailSeconds};
    if (auto* overlay = loadingAd.Get()) overlay->SetActive(false);
}

// The ad-loading wait.

engine::Routine AdsManager::WaitForAdLoading() {
    auto* watch = ConnectionDetector::Main.Get();
    if (watch && watch->InternetReachable()) {
        co_await engine::WaitUntil{&FirebaseInitialized};
        co_await engine::WaitUntil{&RemoteDataLoaded};
        StartCoroutine(TimeOutCheck());
        co_return;
    }
    timeFinished = true;
    co_await engine::WaitUntil{&FirebaseInitialized};
    co_await engine::WaitForSeconds{1.0f};
}

engine::Routine AdsManager::TimeOutCheck() {
    co_await engine::WaitForSecondsRealtime{kTimeOutSeconds};
    timeFinished = true;
}

}  // namespace KalvorSdk::Monetization
