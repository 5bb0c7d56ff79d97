#pragma once
// AdMob rewarded ads: an ordered list of ad units with rotation, retry back-off, reload after
// completion, instant requests and revenue reports, shared with the other full-screen units
// (FullScreenAdFamily.h). Its shows carry a reward callback, its unit show has no forceReload, and its paid
// events are reported as "Rewarded".

#include "monetization/admob/FullScreenAdFamily.h"

#include <memory>
#include <string>
#include <vector>

namespace KalvorSdk::AdMob {

class RewardeddAd;

// One AdMob ad unit of the list, with the ad it holds and its own retry state (the shared
// fields, Reload, CheckAndPerformReload and ResetReloadRequests are in FullScreenAdUnit).
struct RewardedAdUnit : FullScreenAdUnit<RewardeddAd> {
    std::shared_ptr<platform::gma::FullScreenAd> _rewardedAd;

    // Holds an ad that the ads client can show now.
    bool IsAdAvailable() const;
    void LoadRewardedAd(bool reload, Callback onAdRequested, Callback onLoadSuccess, Callback onLoadFail);
    void ShowRewardedAd(bool reload, Callback onAdOpen, Callback onAdClose, Callback onViewSuccess,
                        Callback onViewFail, Callback onRewardGranted);
    void DestroyRewardedAd(bool stopReloading);

    std::shared_ptr<platform::gma::FullScreenAd>& Ad() { return _rewardedAd; }
};

class RewardeddAd : public FullScreenAdFamily<RewardeddAd, RewardedAdUnit> {
public:
    using RewardedAdUnit = AdMob::RewardedAdUnit;

    // Google's published sample unit id; every unit loads it in a development build.
    static constexpr const char* TEST_AD_ID = "ca-app-pub-3940256099942544/5224354917";

    // Scene values.
    std::vector<RewardedAdUnit> _rewardedAdUnits;

    // State (rotation cursor, last used unit, retry count and routine, remembered callbacks)
    // is declared in FullScreenAdFamily.

    // Engine hooks.
    void Awake() override;

    // Loads a unit; -1 is the automatic choice.
    void LoadRewardedAd(int adIndex, Callback onAdRequested = nullptr, Callback onLoadSuccess = nullptr,
                        Callback onLoadFail = nullptr);
    // Scene entry points.
    void LoadRewardedAdAuto();
    void LoadRewardedAdAtIndex(int adIndex);
    // The next automatic load with the callbacks of the last automatic load.
    void Reload();
    // Shows a unit's ad; -1 is the last used unit.
    void ShowRewardedAd(int adIndex, bool reload, Callback onAdOpen, Callback onAdClose,
                        Callback onViewSuccess, Callback onViewFail, Callback onRewardGranted);
    // Loads unit `adIndex` (0 or more) and shows it as soon as it has loaded.
    void InstantRewarded(int adIndex, Callback onAdRequested, Callback onLoadSuccess, Callback onLoadFail,
                         Callback onAdOpen, Callback onAdClose, Callback onViewSuccess, Callback onViewFail,
                         Callback onRewardGranted);
    // Destroys a unit's ad; -1 is every unit.
    void DestroyRewardedAd(int adIndex, bool stopReloading);

    // Family plumbing.
    std::vector<RewardedAdUnit>& Units() { return _rewardedAdUnits; }
    const std::vector<RewardedAdUnit>& Units() const { return _rewardedAdUnits; }
    static const FullScreenAdTraits& Traits();
};

}  // namespace KalvorSdk::AdMob
