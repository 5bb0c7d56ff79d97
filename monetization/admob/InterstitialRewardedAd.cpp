#include "monetization/admob/InterstitialRewardedAd.h"

namespace KalvorSdk::AdMob {

const FullScreenAdTraits& InterstitialRewardedAd::Traits() {
    static const FullScreenAdTraits traits{
        platform::gma::AdFormat::RewardedInterstitial,
        TEST_AD_ID,
        &AdManager::RewardedInterstitialAdEvents,
        &AdManager::RewardedInterstitialAdActive,
        Monetization::FullScreenFormat::RewardedInterstitial,
        "Loading Rewarded Interstitial Ad at Index : ",
        "Rewarded Interstitial Ad already loaded at Index : ",
        "Loading Instant Rewarded Interstitial Ad at Index : ",
        "Showing Instant Rewarded Interstitial ad at index : ",
        "Showing Rewarded Interstitial ad at index : ",
        "Error Loading Rewarded Interstitial Ad : ",
        "Rewarded Interstitial Ad Loaded : ",
        true,
        "Rewarded Interstitial Ad Not Ready",
        "Showing Rewarded Interstitial Ad",
        "Rewarded Interstitial ad opened.",
        "Rewarded Interstitial ad closed.",
        "Rewarded Interstitial ad Failed to Show. ",
        "Rewarded Interstitial ad recorded an impression.",
        /*cursorSkipsExcluded=*/false,
        /*lastIndexEvenIfExcluded=*/true,
        /*successStopsUnitRoutine=*/false,
        /*forceReload=*/false,
        /*rewarded=*/true,
        /*adTimerRestart=*/false,
        /*revenueType=*/nullptr,
    };
    return traits;
}

void InterstitialRewardedAd::Awake() { AdMobShared::BindUnits(_rewardedInterstitialAdUnits, this); }

void InterstitialRewardedAd::LoadRewardedInterstitialAd(int adIndex, Callback onAdRequested,
                                                        Callback onLoadSuccess, Callback onLoadFail) {
    ComponentLoad(adIndex, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail));
}

void InterstitialRewardedAd::LoadRewardedInterstitialAdAuto() { LoadRewardedInterstitialAd(-1); }
void InterstitialRewardedAd::LoadRewardedInterstitialAdAtIndex(int adIndex) {
    LoadRewardedInterstitialAd(adIndex);
}
void InterstitialRewardedAd::Reload() { ComponentReload(); }

void InterstitialRewardedAd::ShowRewardedInterstitialAd(int adIndex, bool reload, Callback onAdOpen,
                                                        Callback onAdClose, Callback onViewSuccess,
                                                        Callback onViewFail, Callback onRewardGranted) {
    ComponentShow(adIndex, reload, std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
                  std::move(onViewFail), std::move(onRewardGranted));
}

void InterstitialRewardedAd::InstantRewardedInterstitial(int adIndex, Callback onAdRequested,
                                                         Callback onLoadSuccess, Callback onLoadFail,
                                                         Callback onAdOpen, Callback onAdClose,
                                                         Callback onViewSuccess, Callback onViewFail,
                                                         Callback onRewardGranted) {
    ComponentInstant(adIndex, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail),
                     std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
                     std::move(onViewFail), std::move(onRewardGranted));
}

void InterstitialRewardedAd::DestroyRewardedInterstitialAd(int adIndex, bool stopReloading) {
    ComponentDestroy(adIndex, stopReloading);
}

bool RewardedInterstitialAdUnit::IsAdAvailable() const {
    return _rewardedInterstitialAd && _rewardedInterstitialAd->CanShowAd();
}

void RewardedInterstitialAdUnit::LoadRewardedInterstitialAd(bool reload, Callback onAdRequested,
                                                            Callback onLoadSuccess, Callback onLoadFail) {
    if (owner_)
        owner_->UnitLoad(index_, reload, std::move(onAdRequested), std::move(onLoadSuccess),
                         std::move(onLoadFail));
}

void RewardedInterstitialAdUnit::ShowRewardedInterstitialAd(bool reload, Callback onAdOpen,
                                                            Callback onAdClose, Callback onViewSuccess,
                                                            Callback onViewFail, Callback onRewardGranted) {
    if (owner_)
        owner_->UnitShow(index_, reload, false, std::move(onAdOpen), std::move(onAdClose),
                         std::move(onViewSuccess), std::move(onViewFail), std::move(onRewardGranted));
}

void RewardedInterstitialAdUnit::DestroyRewardedInterstitialAd(bool stopReloading) {
    if (owner_) owner_->UnitDestroy(index_, stopReloading);
}

}  // namespace KalvorSdk::AdMob
