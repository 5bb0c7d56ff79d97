#pragma once
// AdMob interstitials: an ordered list of ad units with rotation, retry back-off, reload after
// completion, instant requests and revenue reports, shared with the other full-screen units
// (FullScreenAdFamily.h). Its unit show takes forceReload, its close and show failure restart the level's
// timed interstitial, and its paid events are reported as "Interstitial".

#include "monetization/admob/FullScreenAdFamily.h"

#include <memory>
#include <string>
#include <vector>

namespace KalvorSdk::AdMob {

class InterstitiallAd;

// One AdMob ad unit of the list, with the ad it holds and its own retry state (the shared
// fields, Reload, CheckAndPerformReload and ResetReloadRequests are in FullScreenAdUnit).
struct InterstitialAdUnit : FullScreenAdUnit<InterstitiallAd> {
    std::shared_ptr<platform::gma::FullScreenAd> _interstitialAd;

    // Holds an ad that the ads client can show now.
    bool IsAdAvailable() const;
    void LoadInterstitialAd(bool reload, Callback onAdRequested, Callback onLoadSuccess, Callback onLoadFail);
    void ShowInterstitialAd(bool reload, bool forceReload, Callback onAdOpen, Callback onAdClose,
                            Callback onViewSuccess, Callback onViewFail);
    void DestroyInterstitialAd(bool stopReloading);

    std::shared_ptr<platform::gma::FullScreenAd>& Ad() { return _interstitialAd; }
};

class InterstitiallAd : public FullScreenAdFamily<InterstitiallAd, InterstitialAdUnit> {
public:
    using InterstitialAdUnit = AdMob::InterstitialAdUnit;

    // Google's published sample unit id; every unit loads it in a development build.
    static constexpr const char* TEST_AD_ID = "ca-app-pub-3940256099942544/1033173712";

    // Scene values.
    std::vector<InterstitialAdUnit> _interstitialAdUnits;

    // State (rotation cursor, last used unit, retry count and routine, remembered callbacks)
    // is declared in FullScreenAdFamily.

    // Engine hooks.
    void Awake() override;

    // Loads a unit; -1 is the automatic choice.
    void LoadInterstititalAd(int adIndex, Callback onAdRequested = nullptr, Callback onLoadSuccess = nullptr,
                             Callback onLoadFail = nullptr);
    // Scene entry points.
    void LoadInterstitialAdAuto();
    void LoadInterstitialAdAtIndex(int adIndex);
    // The next automatic load with the callbacks of the last automatic load.
    void Reload();
    // Shows a unit's ad; -1 is the last used unit.
    void ShowInterstitialAd(int adIndex, bool reload, Callback onAdOpen, Callback onAdClose,
                            Callback onViewSuccess, Callback onViewFail);
    // Loads unit `adIndex` (0 or more) and shows it as soon as it has loaded.
    void InstantInterstitial(int adIndex, Callback onAdRequested, Callback onLoadSuccess, Callback onLoadFail,
                             Callback onAdOpen, Callback onAdClose, Callback onViewSuccess,
                             Callback onViewFail);
    // Destroys a unit's ad; -1 is every unit.
    void DestroyInterstitialAd(int adIndex, bool stopReloading);

    // Family plumbing.
    std::vector<InterstitialAdUnit>& Units() { return _interstitialAdUnits; }
    const std::vector<InterstitialAdUnit>& Units() const { return _interstitialAdUnits; }
    static const FullScreenAdTraits& Traits();
};

}  // namespace KalvorSdk::AdMob
