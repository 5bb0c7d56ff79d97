#include "monetization/admob/InterstitialAdButton.h"

namespace KalvorSdk::AdMob {

void InterstitialAdButton::LoadAd() {
    if (auto* manager = AdManager::Main.Get())
        manager->LoadInterstitialAd(_adIndex, FireEvent(&AdMobButton::_onAdRequested),
                                    FireEvent(&AdMobButton::_onLoadSuccess),
                                    FireEvent(&AdMobButton::_onLoadFail));
}

void InterstitialAdButton::DisplayAd() {
    auto* manager = AdManager::Main.Get();
    if (!manager) return;
    if (_loadingType == LoadingTypes::Instant) {
        manager->InstantInterstitialAd(
            _adIndex, FireEvent(&AdMobButton::_onAdRequested), FireEvent(&AdMobButton::_onLoadSuccess),
            FireEvent(&AdMobButton::_onLoadFail), FireEvent(&AdMobButton::_onAdOpen),
            FireEvent(&AdMobButton::_onAdClose), FireEvent(&AdMobButton::_onViewSuccess),
            FireEvent(&AdMobButton::_onViewFail));
        return;
    }
    manager->DisplayInterstitialAd(
        _adIndex, _reload, FireEvent(&AdMobButton::_onAdOpen), FireEvent(&AdMobButton::_onAdClose),
        FireEvent(&AdMobButton::_onViewSuccess), FireEvent(&AdMobButton::_onViewFail));
}

}  // namespace KalvorSdk::AdMob
