#pragma once
// The MAX app-open units. The design of InterstitialAd, with these differences: a load fixes
// every callback of the unit (load, view and close); a show takes the last loaded unit, only
// while no MAX interstitial or rewarded ad is up, hides the MAX banners first and otherwise
// runs the not-available callback; a close asks the scene ad driver for its banners back; the
// app shows an ad by itself on return from the background unless restricted; no activity flag
// and no ad-timer restart.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "monetization/applovin/MaxAdSupport.h"
#include "platform/max/MaxTypes.h"

#include <map>
#include <string>
#include <vector>

namespace KalvorSdk::AppLovin {

class AppOpenAd;

// One MAX app-open ad unit; every callback and both flags come with its last load.
struct AppOpenAdUnit {
    std::string AdUnitID;  // scene value
    Callback _onAppOpenAdLoadSuccess;
    Callback _onAppOpenAdLoadFail;
    Callback _onAppOpenAdViewSuccess;
    Callback _onAppOpenAdViewFail;
    Callback _onAppOpenAdClosed;
    bool _reloadAppOpenAdOnLoadFail = false;
    bool _reloadAppOpenAdOnComplete = false;
    int _appOpenRetryAttempt = 0;
    engine::RoutineHandle _appOpenAdReloadRoutine;

    // Unit operations, run through the component that holds the unit.
    void LoadAppOpenAd(AppOpenAd& owner, bool reloadAppOpenAdOnLoadFail, bool reloadAppOpenAdOnComplete,
                       Callback onAppOpenAdLoadSuccess, Callback onAppOpenAdLoadFail,
                       Callback onAppOpenAdViewSuccess, Callback onAppOpenAdViewFail,
                       Callback onAppOpenAdClosed);
    // Hides the MAX banners and shows the ad when it is ready, else runs `onAdNotAvailable`.
    void ShowAppOpenAd(AppOpenAd& owner, const Callback& onAdNotAvailable);
    bool IsAdAvailable(const AppOpenAd& owner) const;
    void ReloadAppOpenAd(AppOpenAd& owner);
    void ResetAppOpenAdRetries();
    void OnAppOpenAdLoadSuccess();
    void OnAppOpenAdLoadFail(AppOpenAd& owner, int index);
    void OnAppOpenAdViewFail(AppOpenAd& owner);
    void OnAppOpenAdViewSuccess();
    void OnAppOpenAdClosed(AppOpenAd& owner);
};

class AppOpenAd : public engine::Component {
public:
    // Scene values.
    std::vector<AppOpenAdUnit> _appOpenAdUnits;
    engine::SceneEvent _onAppOpenAdOpen;
    engine::SceneEvent _onAppOpenAdClose;
    // Set by the facade: no show of its own on return from the background.
    bool RestrictBackgroundAppOpen = false;

    // State.
    std::map<std::string, int> _appOpenAdIndexes;
    bool _initialized = false;
    bool _autoLoad = false;
    int _adIDIndex = 0;
    int _loadedAdIndex = 0;
    int _appOpenRetryAttempt = 0;
    engine::RoutineHandle _appOpenAdReloadRoutine;

    // Engine hooks.
    void OnApplicationPause(bool paused) override;

    // Loads.
    void LoadAppOpenAdAuto();
    void LoadAppOpenAdManual(int adIndex);
    void LoadAppOpenAd(int adIndex, bool reloadAppOpenAdOnLoadFail, bool reloadAppOpenAdOnComplete,
                       Callback onAppOpenAdLoadSuccess, Callback onAppOpenAdLoadFail,
                       Callback onAppOpenAdViewSuccess, Callback onAppOpenAdViewFail,
                       Callback onAppOpenAdClosed);
    // Shows the last loaded unit; `onAdNotAvailable` runs when it can't.
    void ShowAppOpenAd(Callback onAdNotAvailable);
    bool IsAdAvailable(int adIndex) const;
    void ResetAppOpenAdRetries();
    int AdIDIndex();

    // Client notifications.
    void OnAppOpenAdLoadedEvent(const std::string& adUnitId, const platform::max::AdInfo& adInfo);
    void OnAppOpenAdFailedEvent(const std::string& adUnitId, const platform::max::ErrorInfo& errorInfo);
    void OnAppOpenAdFailedToDisplayEvent(const std::string& adUnitId,
                                         const platform::max::ErrorInfo& errorInfo,
                                         const platform::max::AdInfo& adInfo);
    void OnAppOpenAdDisplayedEvent(const std::string& adUnitId, const platform::max::AdInfo& adInfo);
    void OnAppOpenAdDismissedEvent(const std::string& adUnitId, const platform::max::AdInfo& adInfo);
    void OnAdRevenuePaidEvent(const std::string& adUnitId, const platform::max::AdInfo& impressionData);

private:
    friend struct AppOpenAdUnit;
    void InitializeAppOpenAd();
    bool ValidIndex(int index) const {
        return index >= 0 && index < static_cast<int>(_appOpenAdUnits.size());
    }
    int IndexOf(const std::string& adUnitId) const;
    std::string UnitID(int index) const {
        return ValidIndex(index) ? _appOpenAdUnits[index].AdUnitID : std::string();
    }
};

}  // namespace KalvorSdk::AppLovin
