#pragma once
// The MAX interstitial units: loads on request or in an automatic round-robin, retries failed
// loads with back-off, shows, turns the client's notifications into the facade's callbacks,
// keeps the manager's InterstitialAdActive, reports revenue and restarts the level's timed
// interstitial. RewardedAd and AppOpenAd follow the same design.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "monetization/applovin/MaxAdSupport.h"
#include "platform/max/MaxTypes.h"

#include <map>
#include <string>
#include <vector>

namespace KalvorSdk::AppLovin {

class InterstitialAd;

// One MAX interstitial ad unit, with what its last load and show requests gave it.
struct InterstitialAdUnit {
    std::string AdUnitID;  // scene value
    Callback _onInterstitialAdLoadSuccess;
    Callback _onInterstitialAdLoadFail;
    Callback _onInterstitialAdViewSuccess;
    Callback _onInterstitialAdViewFail;
    Callback _onInterstitialAdClosed;
    bool _reloadInterstitialAdOnLoadFail = false;  // retry this unit when its load fails
    bool _reloadInterstitialAdOnComplete = false;  // load it again after it closes or fails to show
    int _interstitialRetryAttempt = 0;
    engine::RoutineHandle _interstitialAdReloadRoutine;

    // Unit operations, run through the component that holds the unit.
    void LoadInterstitialAd(InterstitialAd& owner, bool reload, Callback onInterstitialAdLoadSuccess,
                            Callback onInterstitialAdLoadFail);
    void ShowInterstitialAd(InterstitialAd& owner, bool reload, Callback onInterstitialAdViewSuccess,
                            Callback onInterstitialAdViewFail, Callback onInterstitialAdClosed);
    bool IsAdAvailable(const InterstitialAd& owner) const;
    // The unit load again, with its stored retry flag and load callbacks.
    void ReloadInterstitialAd(InterstitialAd& owner);
    void ResetInterstitialAdRetries();
    void OnInterstitialAdLoadSuccess();
    void OnInterstitialAdLoadFail(InterstitialAd& owner, int index);
    void OnInterstitialAdViewFail(InterstitialAd& owner);
    void OnInterstitialAdViewSuccess();
    void OnInterstitialAdClosed(InterstitialAd& owner);
};

class InterstitialAd : public engine::Component {
public:
    // Scene values.
    std::vector<InterstitialAdUnit> _interstitialAdUnits;

    // State.
    std::map<std::string, int> _interstitialAdIndexes;  // unit identifier to its index
    bool _initialized = false;
    bool _autoLoad = false;  // set by the first automatic load, never cleared
    int _adIDIndex = 0;      // the unit the next automatic load takes
    int _loadedAdIndex = 0;  // the unit -1 designates and automatic mode shows
    int _interstitialRetryAttempt = 0;
    engine::RoutineHandle _interstitialAdReloadRoutine;

    // Loads.
    void LoadInterstitialAdAuto();
    void LoadInterstitialAdManual(int adIndex);
    void LoadInterstitialAd(int adIndex, bool reload, Callback onInterstitialAdLoadSuccess,
                            Callback onInterstitialAdLoadFail);
    // Shows; -1 is the last loaded unit, and automatic mode always shows that one.
    void ShowInterstitialAd(int adIndex, bool reload, Callback onInterstitialAdViewSuccess,
                            Callback onInterstitialAdViewFail, Callback onInterstitialAdClosed);
    // The client has an ad ready for the unit; -1 is _loadedAdIndex.
    bool IsAdAvailable(int adIndex) const;
    void ResetInterstitialAdRetries();
    // Returns _adIDIndex and advances it as an automatic load does.
    int AdIDIndex();

    // Client notifications.
    void OnInterstitialAdLoadedEvent(const std::string& adUnitId, const platform::max::AdInfo& adInfo);
    void OnInterstitialAdFailedEvent(const std::string& adUnitId, const platform::max::ErrorInfo& errorInfo);
    void OnInterstitialAdFailedToDisplayEvent(const std::string& adUnitId,
                                              const platform::max::ErrorInfo& errorInfo,
                                              const platform::max::AdInfo& adInfo);
    void OnInterstitialAdDisplayedEvent(const std::string& adUnitId, const platform::max::AdInfo& adInfo);
    void OnInterstitialAdDismissedEvent(const std::string& adUnitId, const platform::max::AdInfo& adInfo);
    void OnAdRevenuePaidEvent(const std::string& adUnitId, const platform::max::AdInfo& impressionData);

private:
    friend struct InterstitialAdUnit;
    void InitializeInterstitialAd();
    bool ValidIndex(int index) const {
        return index >= 0 && index < static_cast<int>(_interstitialAdUnits.size());
    }
    // The index of a reported unit, or -1 for an identifier this component does not hold.
    int IndexOf(const std::string& adUnitId) const;
};

}  // namespace KalvorSdk::AppLovin
