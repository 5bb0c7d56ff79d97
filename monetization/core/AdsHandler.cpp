/*
 * Relays scene calls for banners, full-screen ads and the debugger to the ad facade, or to the MAX
 * manager for the debugger. The facade is looked up on each call, and a call made while there is
 * none does nothing. Start-up waits for the facade and then for its ad loading before raising the
 * scene event. Separately, pause notifications decide whether a return to the foreground asks for
 * an app-open ad.
 */
#include "monetization/core/AdsHandler.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "monetization/applovin/ApplovinManager.h"
#include "monetization/core/AdsManager.h"
#include "monetization/core/FullScreenArbiter.h"

namespace KalvorSdk {

namespace {

using Monetization::AdsManager;

AdsManager* Facade() { return AdsManager::Instance.Get(); }

bool FacadeExists() { return Facade() != nullptr; }

}  // namespace

void AdsHandler::Awake() {
    // The newest driver takes over.
    Instance = this;
    StartCoroutine(StartUp());
}

engine::Routine AdsHandler::StartUp() {
    // The driver can wake before the facade, so start-up polls until one exists; the calls below
    // therefore need no null check.
    if (!FacadeExists()) co_await engine::WaitUntil{&FacadeExists};
    // The wait runs on the facade, which outlives this scene's driver.
    AdsManager* facade = Facade();
    const engine::RoutineHandle loading = facade->StartCoroutine(facade->WaitForAdLoading());
    co_await loading;
    onNetworksInitialized.Invoke();
    Ctx().log->Info("All Ads Loaded => can move to new scene");
}

bool AdsHandler::OwnFullScreenAdUp() const { return Monetization::FullScreenArbiter::Busy(); }

void AdsHandler::OnApplicationPause(bool paused) {
    if (paused) {
        // Sampled when the pause begins, because by the time of the return the ad may already have
        // closed and the arbiter would no longer report it.
        _pausedByOwnAd = OwnFullScreenAdUp();
        return;
    }
    if (_pausedByOwnAd) {
        // Excuses one return only; the next pause samples the state again.
        _pausedByOwnAd = false;
        return;
    }
    if (appOpen) return;
    // Set before the request and cleared by the guard, whether or not an ad was shown. With
    // returns at 0 s, 3 s and 6 s, the first and last ask for an ad and the middle one is ignored.
    appOpen = true;
    AppOpen();
    StartCoroutine(AppOpenGuard());
}

engine::Routine AdsHandler::AppOpenGuard() {
    // Real time keeps the guard at its full length when the game's time scale is 0.
    co_await engine::WaitForSecondsRealtime{kAppOpenGuardSeconds};
    appOpen = false;
}

// Banner slots.

void AdsHandler::ShowSmartBanner(int adIndex) {
    if (auto* facade = Facade()) facade->ShowBanner(adIndex);
}

void AdsHandler::HideSmartBanner(int /*adIndex*/) {
    if (auto* facade = Facade()) facade->HideBanner(0);
}

void AdsHandler::ShowAdaptiveBanner(int adIndex) {
    if (auto* facade = Facade()) facade->ShowBanner(adIndex);
}

void AdsHandler::HideAdaptiveBanner(int adIndex) {
    if (auto* facade = Facade()) facade->HideBanner(adIndex);
}

void AdsHandler::ShowMRectBanner(int adIndex) {
    // The facade ignores this index and works on its single MREC.
    if (auto* facade = Facade()) facade->ShowMRectBanner(adIndex);
}

void AdsHandler::HideMRectBanner(int adIndex) {
    if (auto* facade = Facade()) facade->HideMRectBanner(adIndex);
}

void AdsHandler::UpdateAdaptiveBannerPosition_TopRight() {
    // Despite its name this places the adaptive banner at the top centre.
    UpdateBannerPosition_TopRight(1, static_cast<int>(platform::gma::AdPosition::Top));
}

void AdsHandler::UpdateAdaptiveBannerPosition_BottomCenter() {
    UpdateBannerPosition_BottomCenter(1, static_cast<int>(platform::gma::AdPosition::Bottom));
}

void AdsHandler::UpdateBannerPosition_TopRight(int adIndex, int pos) {
    // Must come first: the facade call reads both position fields. It passes them to both
    // networks' adapters, whichever of them shows the slot.
    SetBannerPosition(pos);
    if (auto* facade = Facade()) facade->ToggleBannerPosition(adIndex, adPosition, bannerPosition);
}

void AdsHandler::UpdateBannerPosition_BottomCenter(int adIndex, int pos) {
    SetBannerPosition(pos);
    if (auto* facade = Facade()) facade->ToggleBannerPosition(adIndex, adPosition, bannerPosition);
}

void AdsHandler::SetBannerPosition(int pos) {
    using platform::max::BannerPosition;
    // The AdMob code is the number itself, while MAX needs the table below: 3 is stored as AdMob
    // position 3 and becomes TopRight for MAX.
    adPosition = static_cast<platform::gma::AdPosition>(pos);
    switch (pos) {
        case 0:
            bannerPosition = BannerPosition::TopCenter;
            break;
        case 1:
            bannerPosition = BannerPosition::BottomCenter;
            break;
        case 2:
            bannerPosition = BannerPosition::TopLeft;
            break;
        case 3:
            bannerPosition = BannerPosition::TopRight;
            break;
        case 4:
            bannerPosition = BannerPosition::BottomLeft;
            break;
        case 5:
            bannerPosition = BannerPosition::BottomRight;
            break;
        case 6:
            bannerPosition = BannerPosition::Centered;
            break;
        default:
            break;
    }
}

// Scene buttons.

void AdsHandler::AppOpen() {
    if (auto* facade = Facade()) facade->Show_AppOpen(Monetization::Callback{});
}

void AdsHandler::Interstitial() {
    if (auto* facade = Facade()) facade->ShowInterstitial(-1, true, nullptr, nullptr, nullptr);
}

void AdsHandler::Interstitial_Splash_Gameplay() {
    if (auto* facade = Facade()) facade->ShowInterstitial_Splash_Gameplay(-1, false);
}

void AdsHandler::RVD() {
    AdsManager* facade = Facade();
    if (!facade) return;
    engine::Context* ctx = &Ctx();
    // The callback captures the context, not the driver, so a reward that arrives after this
    // component is gone does not touch it.
    facade->ShowRewarded(-1, true, nullptr, nullptr, nullptr, [ctx] { ctx->log->Info("Rewarded"); });
}

void AdsHandler::MaxDebugger() {
    if (auto* max = AppLovin::ApplovinManager::Main.Get()) max->showMediationDebuger();
}

}  // namespace KalvorSdk
