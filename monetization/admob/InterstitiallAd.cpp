#include "monetization/admob/InterstitiallAd.h"

namespace KalvorSdk::AdMob {

const FullScreenAdTraits& InterstitiallAd::Traits() {
    static const FullScreenAdTraits traits{
        platform::gma::AdFormat::Interstitial,
        TEST_AD_ID,
        &AdManager::InterstitialAdEvents,
        &AdManager::InterstitialAdActive,
        Monetization::FullScreenFormat::Interstitial,
        "Loading Interstitial Ad at Index : ",
        "Interstitial Ad already loaded at Index : ",
        "Loading Instant Interstitial Ad at Index : ",
        "Showing Instant Interstitial ad at index : ",
        "Showing Interstitial ad at index : ",
        "Error Loading Interstitial Ad : ",
        "Interstitial ad Loaded.",
        false,
        "Interstitial Ad Not Ready",
        "Showing Interstitial Ad",
        "Interstitial ad opened.",
        "Interstitial ad closed.",
        "Interstitial ad Failed to Show. ",
        "Interstitial ad recorded an impression.",
        /*cursorSkipsExcluded=*/true,
        /*lastIndexEvenIfExcluded=*/false,
        /*successStopsUnitRoutine=*/true,
        /*forceReload=*/true,
        /*rewarded=*/false,
        /*adTimerRestart=*/true,
        /*revenueType=*/"Interstitial",
    };
    return traits;
}

void InterstitiallAd::Awake() { AdMobShared::BindUnits(_interstitialAdUnits, this); }

void InterstitiallAd::LoadInterstititalAd(int adIndex, Callback onAdRequested, Callback onLoadSuccess,
                                          Callback onLoadFail) {
    ComponentLoad(adIndex, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail));
}

void InterstitiallAd::LoadInterstitialAdAuto() { LoadInterstititalAd(-1); }
void InterstitiallAd::LoadInterstitialAdAtIndex(int adIndex) { LoadInterstititalAd(adIndex); }
void InterstitiallAd::Reload() { ComponentReload(); }

void InterstitiallAd::ShowInterstitialAd(int adIndex, bool reload, Callback onAdOpen, Callback onAdClose,
                                         Callback onViewSuccess, Callback onViewFail) {
    ComponentShow(adIndex, reload, std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
                  std::move(onViewFail), nullptr);
}

void InterstitiallAd::InstantInterstitial(int adIndex, Callback onAdRequested, Callback onLoadSuccess,
                                          Callback onLoadFail, Callback onAdOpen, Callback onAdClose,
                                          Callback onViewSuccess, Callback onViewFail) {
    ComponentInstant(adIndex, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail),
                     std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
                     std::move(onViewFail), nullptr);
}

void InterstitiallAd::DestroyInterstitialAd(int adIndex, bool stopReloading) {
    ComponentDestroy(adIndex, stopReloading);
}

bool InterstitialAdUnit::IsAdAvailable() const { return _interstitialAd && _interstitialAd->CanShowAd(); }

void InterstitialAdUnit::LoadInterstitialAd(bool reload, Callback onAdRequested, Callback onLoadSuccess,
                                            Callback onLoadFail) {
    if (owner_)
        owner_->UnitLoad(index_, reload, std::move(onAdRequested), std::move(onLoadSuccess),
                         std::move(onLoadFail));
}

void InterstitialAdUnit::ShowInterstitialAd(bool reload, bool forceReload, Callback onAdOpen,
                                            Callback onAdClose, Callback onViewSuccess, Callback onViewFail) {
    if (owner_)
        owner_->UnitShow(index_, reload, forceReload, std::move(onAdOpen), std::move(onAdClose),
                         std::move(onViewSuccess), std::move(onViewFail), nullptr);
}

void InterstitialAdUnit::DestroyInterstitialAd(bool stopReloading) {
    if (owner_) owner_->UnitDestroy(index_, stopReloading);
}

}  // namespace KalvorSdk::AdMob
