#pragma once
// AdMob rewarded interstitials: an ordered list of ad units with rotation, retry back-off, reload
// after completion, instant requests and revenue reports, shared with the other full-screen units
// (FullScreenAdFamily.h). What is its own: its shows carry a reward callback; its rotation cursor
// may rest on an excluded unit; loads by index always make the unit the last used one; a
// successful load only zeroes the unit's retry count (a pending unit routine keeps running); its
// paid events are not reported.

#include "monetization/admob/FullScreenAdFamily.h"

#include <memory>
#include <utility>
#include <vector>

namespace KalvorSdk::AdMob {

class InterstitialRewardedAd;

// One ad unit of the list with the ad it holds (the shared fields, retry state, IsAdAvailable,
// Reload, CheckAndPerformReload and ResetReloadRequests are the family's).
struct RewardedInterstitialAdUnit : FullScreenFamilyUnit<InterstitialRewardedAd, RewardedInterstitialAdUnit> {
    std::shared_ptr<platform::gma::FullScreenAd> _rewardedInterstitialAd;

    void LoadRewardedInterstitialAd(bool reload, Callback onAdRequested, Callback onLoadSuccess,
                                    Callback onLoadFail) {
        LoadUnit(reload, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail));
    }
    void ShowRewardedInterstitialAd(bool reload, Callback onAdOpen, Callback onAdClose,
                                    Callback onViewSuccess, Callback onViewFail, Callback onRewardGranted) {
        ShowUnit(reload, false, std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
                 std::move(onViewFail), std::move(onRewardGranted));
    }
    void DestroyRewardedInterstitialAd(bool stopReloading) { DestroyUnit(stopReloading); }

    std::shared_ptr<platform::gma::FullScreenAd>& Ad() { return _rewardedInterstitialAd; }
};

class InterstitialRewardedAd : public FullScreenAdFamily<InterstitialRewardedAd, RewardedInterstitialAdUnit> {
public:
    using RewardedInterstitialAdUnit = AdMob::RewardedInterstitialAdUnit;

    // Google's published sample unit id; every unit loads it in a development build.
    static constexpr const char* TEST_AD_ID = "ca-app-pub-3940256099942544/5354046379";

    // Scene values.
    std::vector<RewardedInterstitialAdUnit> _rewardedInterstitialAdUnits;

    // State (rotation cursor, last used unit, retry count and routine, remembered callbacks),
    // Awake, Reload, IsAdAvailable and ResetReloadRequests are the family's.

    // Loads a unit; -1 is the automatic choice.
    void LoadRewardedInterstitialAd(int adIndex, Callback onAdRequested = nullptr,
                                    Callback onLoadSuccess = nullptr, Callback onLoadFail = nullptr) {
        ComponentLoad(adIndex, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail));
    }
    // Scene entry points.
    void LoadRewardedInterstitialAdAuto() { LoadRewardedInterstitialAd(-1); }
    void LoadRewardedInterstitialAdAtIndex(int adIndex) { LoadRewardedInterstitialAd(adIndex); }
    // Shows a unit's ad; -1 is the last used unit.
    void ShowRewardedInterstitialAd(int adIndex, bool reload, Callback onAdOpen, Callback onAdClose,
                                    Callback onViewSuccess, Callback onViewFail, Callback onRewardGranted) {
        ComponentShow(adIndex, reload, std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
                      std::move(onViewFail), std::move(onRewardGranted));
    }
    // Loads unit `adIndex` (0 or more) and shows it as soon as it has loaded.
    void InstantRewardedInterstitial(int adIndex, Callback onAdRequested, Callback onLoadSuccess,
                                     Callback onLoadFail, Callback onAdOpen, Callback onAdClose,
                                     Callback onViewSuccess, Callback onViewFail, Callback onRewardGranted) {
        ComponentInstant(adIndex, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail),
                         std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
                         std::move(onViewFail), std::move(onRewardGranted));
    }
    // Destroys a unit's ad; -1 is every unit.
    void DestroyRewardedInterstitialAd(int adIndex, bool stopReloading) {
        ComponentDestroy(adIndex, stopReloading);
    }

    // Family plumbing.
    std::vector<RewardedInterstitialAdUnit>& Units() { return _rewardedInterstitialAdUnits; }
    const std::vector<RewardedInterstitialAdUnit>& Units() const { return _rewardedInterstitialAdUnits; }
    static const FullScreenAdTraits& Traits();
};

}  // namespace KalvorSdk::AdMob
