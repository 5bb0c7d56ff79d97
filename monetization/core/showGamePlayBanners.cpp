/*
 * Swaps the banners as the panel is enabled and disabled, and tells the level's gate when its
 * countdown may run; a missing handler or gate skips its own step and leaves the other working.
 */
#include "monetization/core/showGamePlayBanners.h"

#include "monetization/core/AdsHandler.h"
#include "monetization/core/GameplayAdTimer.h"

namespace KalvorSdk::Monetization {

// A cross-cast: the two interfaces are unrelated, so this gives null unless the registered object
// implements both, and null too when no live timer is registered.
GameplayAdGate* GameplayAdGate::Current() {
    return dynamic_cast<GameplayAdGate*>(GameplayAdTimer::Current());
}

}  // namespace KalvorSdk::Monetization

namespace KalvorSdk {

namespace {

void SetCanShowAd(bool canShowAd) {
    if (auto* gate = Monetization::GameplayAdGate::Current()) gate->SetCanShowAd(canShowAd);
}

}  // namespace

void showGamePlayBanners::OnEnable() {
    if (auto* handler = AdsHandler::Instance.Get()) {
        handler->ShowMRectBanner(-1);
        handler->HideSmartBanner(0);
        handler->ShowAdaptiveBanner(1);
        handler->UpdateAdaptiveBannerPosition_BottomCenter();
    }
    SetCanShowAd(false);
}

void showGamePlayBanners::OnDisable() {
    if (auto* handler = AdsHandler::Instance.Get()) {
        handler->HideMRectBanner(-1);
        handler->ShowSmartBanner(0);
        handler->ShowAdaptiveBanner(1);
        handler->UpdateAdaptiveBannerPosition_BottomCenter();
    }
    SetCanShowAd(true);
}

}  // namespace KalvorSdk
