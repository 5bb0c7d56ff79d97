#pragma once
// AdMob rewarded ads: an ordered list of ad units with rotation, retry back-off, reload after
// completion, instant requests and revenue reports, shared with the other full-screen units
// (FullScreenAdFamily.h). What is its own: its shows carry a reward callback, its unit show has
// no forceReload, and its paid events are reported as "Rewarded".

#include "monetization/admob/FullScreenAdFamily.h"

#include <memory>
#include <utility>
#include <vector>

namespace KalvorSdk::AdMob {

class RewardeddAd;

// One ad unit of the list with the ad it holds (the shared fields, retry state, IsAdAvailable,
// Reload, CheckAndPerformReload and ResetReloadRequests are the family's).
struct RewardedAdUnit : FullScreenFamilyUnit<RewardeddAd, RewardedAdUnit> {
    std::shared_ptr<platform::gma::FullScreenAd> _rewardedAd;

    void LoadRewardedAd(bool reload, Callback onAdRequested, Callback onLoadSuccess, Callback onLoadFail) {
        LoadUnit(reload, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail));
    }
    void ShowRewardedAd(bool reload, Callback onAdOpen, Callback onAdClose, Callback onViewSuccess,
                        Callback onViewFail, Callback onRewardGranted) {
        ShowUnit(reload, false, std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
                 std::move(onViewFail), std::move(onRewardGranted));
    }
    void DestroyRewardedAd(bool stopReloading) { DestroyUnit(stopReloading); }

    std::shared_ptr<platform::gma::FullScreenAd>& Ad() { return _rewardedAd; }
};

class RewardeddAd : public FullScreenAdFamily<RewardeddAd, RewardedAdUnit> {
public:
    using RewardedAdUnit = AdMob::RewardedAdUnit;

    // Google's published sample unit id; every unit loads it in a development build.
    static constexpr const char* TEST_AD_ID = "ca-app-pub-3940256099942544/5224354917";

    // Scene values.
    std::vector<RewardedAdUnit> _rewardedAdUnits;

    // State (rotation cursor, last used unit, retry count and routine, remembered callbacks),
    // Awake, Reload, IsAdAvailable and ResetReloadRequests are the family's.

    // Loads a unit; -1 is the automatic choice.
    void LoadRewardedAd(int adIndex, Callback onAdRequested = nullptr, Callback onLoadSuccess = nullptr,
                        Callback onLoadFail = nullptr) {
        ComponentLoad(adIndex, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail));
    }
    // Scene entry points.
    void LoadRewardedAdAuto() { LoadRewardedAd(-1); }
    void LoadRewardedAdAtIndex(int adIndex) { LoadRewardedAd(adIndex); }
    // Shows a unit's ad; -1 is the last used unit.
    void ShowRewardedAd(int adIndex, bool reload, Callback onAdOpen, Callback onAdClose,
                        Callback onViewSuccess, Callback onViewFail, Callback onRewardGranted) {
        ComponentShow(adIndex, reload, std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
                      std::move(onViewFail), std::move(onRewardGranted));
    }
    // Loads unit `adIndex` (0 or more) and shows it as soon as it has loaded.
    void InstantRewarded(int adIndex, Callback onAdRequested, Callback onLoadSuccess, Callback onLoadFail,
                         Callback onAdOpen, Callback onAdClose, Callback onViewSuccess, Callback onViewFail,
                         Callback onRewardGranted) {
        ComponentInstant(adIndex, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail),
                         std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
                         std::move(onViewFail), std::move(onRewardGranted));
    }
    // Destroys a unit's ad; -1 is every unit.
    void DestroyRewardedAd(int adIndex, bool stopReloading) { ComponentDestroy(adIndex, stopReloading); }

    // Family plumbing.
    std::vector<RewardedAdUnit>& Units() { return _rewardedAdUnits; }
    const std::vector<RewardedAdUnit>& Units() const { return _rewardedAdUnits; }
    static const FullScreenAdTraits& Traits();
};

}  // namespace KalvorSdk::AdMob
