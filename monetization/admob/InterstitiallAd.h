#pragma once
// AdMob interstitials: an ordered list of ad units with rotation, retry back-off, reload after
// completion, instant requests and revenue reports, shared with the other full-screen units
// (FullScreenAdFamily.h). What is its own: its unit show takes forceReload, its close and show
// failure restart the level's timed interstitial, and its paid events are reported as
// "Interstitial".

#include "monetization/admob/FullScreenAdFamily.h"

#include <memory>
#include <utility>
#include <vector>

namespace KalvorSdk::AdMob {

class InterstitiallAd;

// One ad unit of the list with the ad it holds (the shared fields, retry state, IsAdAvailable,
// Reload, CheckAndPerformReload and ResetReloadRequests are the family's).
struct InterstitialAdUnit : FullScreenFamilyUnit<InterstitiallAd, InterstitialAdUnit> {
    std::shared_ptr<platform::gma::FullScreenAd> _interstitialAd;

    void LoadInterstitialAd(bool reload, Callback onAdRequested, Callback onLoadSuccess,
                            Callback onLoadFail) {
        LoadUnit(reload, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail));
    }
    void ShowInterstitialAd(bool reload, bool forceReload, Callback onAdOpen, Callback onAdClose,
                            Callback onViewSuccess, Callback onViewFail) {
        ShowUnit(reload, forceReload, std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
                 std::move(onViewFail), nullptr);
    }
    void DestroyInterstitialAd(bool stopReloading) { DestroyUnit(stopReloading); }

    std::shared_ptr<platform::gma::FullScreenAd>& Ad() { return _interstitialAd; }
};

class InterstitiallAd : public FullScreenAdFamily<InterstitiallAd, InterstitialAdUnit> {
public:
    using InterstitialAdUnit = AdMob::InterstitialAdUnit;

    // Google's published sample unit id; every unit loads it in a development build.
    static constexpr const char* TEST_AD_ID = "ca-app-pub-3940256099942544/1033173712";

    // Scene values.
    std::vector<InterstitialAdUnit> _interstitialAdUnits;

    // State (rotation cursor, last used unit, retry count and routine, remembered callbacks),
    // Awake, Reload, IsAdAvailable and ResetReloadRequests are the family's.

    // Loads a unit; -1 is the automatic choice.
    void LoadInterstititalAd(int adIndex, Callback onAdRequested = nullptr, Callback onLoadSuccess = nullptr,
                             Callback onLoadFail = nullptr) {
        ComponentLoad(adIndex, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail));
    }
    // Scene entry points.
    void LoadInterstitialAdAuto() { LoadInterstititalAd(-1); }
    void LoadInterstitialAdAtIndex(int adIndex) { LoadInterstititalAd(adIndex); }
    // Shows a unit's ad; -1 is the last used unit.
    void ShowInterstitialAd(int adIndex, bool reload, Callback onAdOpen, Callback onAdClose,
                            Callback onViewSuccess, Callback onViewFail) {
        ComponentShow(adIndex, reload, std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
                      std::move(onViewFail), nullptr);
    }
    // Loads unit `adIndex` (0 or more) and shows it as soon as it has loaded.
    void InstantInterstitial(int adIndex, Callback onAdRequested, Callback onLoadSuccess, Callback onLoadFail,
                             Callback onAdOpen, Callback onAdClose, Callback onViewSuccess,
                             Callback onViewFail) {
        ComponentInstant(adIndex, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail),
                         std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
                         std::move(onViewFail), nullptr);
    }
    // Destroys a unit's ad; -1 is every unit.
    void DestroyInterstitialAd(int adIndex, bool stopReloading) { ComponentDestroy(adIndex, stopReloading); }

    // Family plumbing.
    std::vector<InterstitialAdUnit>& Units() { return _interstitialAdUnits; }
    const std::vector<InterstitialAdUnit>& Units() const { return _interstitialAdUnits; }
    static const FullScreenAdTraits& Traits();
};

}  // namespace KalvorSdk::AdMob
