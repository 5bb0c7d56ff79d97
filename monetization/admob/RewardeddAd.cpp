#include "monetization/admob/RewardeddAd.h"

namespace KalvorSdk::AdMob {

const FullScreenAdTraits& RewardeddAd::Traits() {
    static const FullScreenAdTraits traits{
        platform::gma::AdFormat::Rewarded,
        TEST_AD_ID,
        &AdManager::RewardedAdEvents,
        &AdManager::RewardedAdActive,
        Monetization::FullScreenFormat::Rewarded,
        "Loading Rewarded Ad at Index : ",
        "Rewarded Ad already loaded at Index : ",
        "Loading Instant Rewarded Ad at Index : ",
        "Showing Instant Rewarded ad at index : ",
        "Showing Rewarded ad at index : ",
        "Error Loading Rewarded Ad : ",
        "Rewarded Ad Loaded : ",
        true,
        "Rewarded Ad Not Ready",
        "Showing Rewarded Ad",
        "Rewarded ad opened.",
        "Rewarded ad closed.",
        "Rewarded ad Failed to Show. ",
        "Rewarded ad recorded an impression.",
        /*cursorSkipsExcluded=*/true,
        /*lastIndexEvenIfExcluded=*/false,
        /*successStopsUnitRoutine=*/true,
        /*forceReload=*/false,
        /*rewarded=*/true,
        /*adTimerRestart=*/false,
        /*revenueType=*/"Rewarded",
    };
    return traits;
}

void RewardeddAd::Awake() { AdMobShared::BindUnits(_rewardedAdUnits, this); }

void RewardeddAd::LoadRewardedAd(int adIndex, Callback onAdRequested, Callback onLoadSuccess,
                                 Callback onLoadFail) {
    ComponentLoad(adIndex, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail));
}

void RewardeddAd::LoadRewardedAdAuto() { LoadRewardedAd(-1); }
void RewardeddAd::LoadRewardedAdAtIndex(int adIndex) { LoadRewardedAd(adIndex); }
void RewardeddAd::Reload() { ComponentReload(); }

void RewardeddAd::ShowRewardedAd(int adIndex, bool reload, Callback onAdOpen, Callback onAdClose,
                                 Callback onViewSuccess, Callback onViewFail, Callback onRewardGranted) {
    ComponentShow(adIndex, reload, std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
                  std::move(onViewFail), std::move(onRewardGranted));
}

void RewardeddAd::InstantRewarded(int adIndex, Callback onAdRequested, Callback onLoadSuccess,
                                  Callback onLoadFail, Callback onAdOpen, Callback onAdClose,
                                  Callback onViewSuccess, Callback onViewFail, Callback onRewardGranted) {
    ComponentInstant(adIndex, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail),
                     std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
                     std::move(onViewFail), std::move(onRewardGranted));
}

void RewardeddAd::DestroyRewardedAd(int adIndex, bool stopReloading) {
    ComponentDestroy(adIndex, stopReloading);
}

bool RewardedAdUnit::IsAdAvailable() const { return _rewardedAd && _rewardedAd->CanShowAd(); }

void RewardedAdUnit::LoadRewardedAd(bool reload, Callback onAdRequested, Callback onLoadSuccess,
                                    Callback onLoadFail) {
    if (owner_)
        owner_->UnitLoad(index_, reload, std::move(onAdRequested), std::move(onLoadSuccess),
                         std::move(onLoadFail));
}

void RewardedAdUnit::ShowRewardedAd(bool reload, Callback onAdOpen, Callback onAdClose,
                                    Callback onViewSuccess, Callback onViewFail, Callback onRewardGranted) {
    if (owner_)
        owner_->UnitShow(index_, reload, false, std::move(onAdOpen), std::move(onAdClose),
                         std::move(onViewSuccess), std::move(onViewFail), std::move(onRewardGranted));
}

void RewardedAdUnit::DestroyRewardedAd(bool stopReloading) {
    if (owner_) owner_->UnitDestroy(index_, stopReloading);
}

}  // namespace KalvorSdk::AdMob
