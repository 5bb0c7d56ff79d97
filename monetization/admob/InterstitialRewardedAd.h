#pragma once
// AdMob rewarded interstitials: an ordered list of ad units with rotation, retry back-off, reload after
// completion, instant requests and revenue reports, shared with the other full-screen units
// (FullScreenAdFamily.h). Its shows carry a reward callback; its rotation cursor may rest on an excluded
// unit; loads by index always make the unit the last used one; a successful load only zeroes the unit's retry
// count (a pending unit routine keeps running); its paid events are not reported.

#include "monetization/admob/FullScreenAdFamily.h"

#include <memory>
#include <string>
#include <vector>

namespace KalvorSdk::AdMob {

class InterstitialRewardedAd;

// One AdMob ad unit of the list, with the ad it holds and its own retry state (the shared
// fields, Reload, CheckAndPerformReload and ResetReloadRequests are in FullScreenAdUnit).
struct RewardedInterstitialAdUnit : FullScreenAdUnit<InterstitialRewardedAd> {
    std::shared_ptr<platform::gma::FullScreenAd> _rewardedInterstitialAd;

    // Holds an ad that the ads client can show now.
    bool IsAdAvailable() const;
    void LoadRewardedInterstitialAd(bool reload, Callback onAdRequested, Callback onLoadSuccess,
                                    Callback onLoadFail);
    void ShowRewardedInterstitialAd(bool reload, Callback onAdOpen, Callback onAdClose,
                                    Callback onViewSuccess, Callback onViewFail, Callback onRewardGranted);
    void DestroyRewardedInterstitialAd(bool stopReloading);

    std::shared_ptr<platform::gma::FullScreenAd>& Ad() { return _rewardedInterstitialAd; }
};

class InterstitialRewardedAd : public FullScreenAdFamily<InterstitialRewardedAd, RewardedInterstitialAdUnit> {
public:
    using RewardedInterstitialAdUnit = AdMob::RewardedInterstitialAdUnit;

    // Google's published sample unit id; every unit loads it in a development build.
    static constexpr const char* TEST_AD_ID = "ca-app-pub-3940256099942544/5354046379";

    // Scene values.
    std::vector<RewardedInterstitialAdUnit> _rewardedInterstitialAdUnits;

    // State (rotation cursor, last used unit, retry count and routine, remembered callbacks)
    // is declared in FullScreenAdFamily.

    // Engine hooks.
    void Awake() override;

    // Loads a unit; -1 is the automatic choice.
    void LoadRewardedInterstitialAd(int adIndex, Callback onAdRequested = nullptr,
                                    Callback onLoadSuccess = nullptr, Callback onLoadFail = nullptr);
    // Scene entry points.
    void LoadRewardedInterstitialAdAuto();
    void LoadRewardedInterstitialAdAtIndex(int adIndex);
    // The next automatic load with the callbacks of the last automatic load.
    void Reload();
    // Shows a unit's ad; -1 is the last used unit.
    void ShowRewardedInterstitialAd(int adIndex, bool reload, Callback onAdOpen, Callback onAdClose,
                                    Callback onViewSuccess, Callback onViewFail, Callback onRewardGranted);
    // Loads unit `adIndex` (0 or more) and shows it as soon as it has loaded.
    void InstantRewardedInterstitial(int adIndex, Callback onAdRequested, Callback onLoadSuccess,
                                     Callback onLoadFail, Callback onAdOpen, Callback onAdClose,
                                     Callback onViewSuccess, Callback onViewFail, Callback onRewardGranted);
    // Destroys a unit's ad; -1 is every unit.
    void DestroyRewardedInterstitialAd(int adIndex, bool stopReloading);

    // Family plumbing.
    std::vector<RewardedInterstitialAdUnit>& Units() { return _rewardedInterstitialAdUnits; }
    const std::vector<RewardedInterstitialAdUnit>& Units() const { return _rewardedInterstitialAdUnits; }
    static const FullScreenAdTraits& Traits();
};

}  // namespace KalvorSdk::AdMob
