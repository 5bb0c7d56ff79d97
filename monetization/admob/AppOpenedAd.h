#pragma once
// AdMob app-open ads. Same unit list, rotation, back-off, destroy, reset and revenue report as
// the other full-screen units, with five departures: a load stores all seven callbacks and the
// shows replay the show-side ones; a loaded ad is replaced by a fresh load after 4 hours; a
// show prefers unit 0 whenever it holds a ready ad; a show takes its own callbacks, one of
// them for "no ad available"; and a close brings the banners back and reloads at once (once: an
// automatic load's component reload is that one reload).
//
// Freshness counts real time, the background included: an ad held longer than kRefreshSeconds
// is no longer offered, and the unit loads a fresh one.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "monetization/admob/AdManager.h"
#include "monetization/admob/FullScreenAdFamily.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::gma {
class FullScreenAd;
struct AdError;
}  // namespace platform::gma

namespace KalvorSdk::AdMob {

class AppOpenedAd;

// The full-screen unit record (FullScreenAdUnit: the shared fields, Reload, CheckAndPerformReload,
// ResetReloadRequests) with the show-side callbacks a load stores.
struct AppOpenAdUnit : FullScreenAdUnit<AppOpenedAd> {
    Callback _onAdOpen;
    Callback _onAdClose;
    Callback _onViewSuccess;
    Callback _onViewFail;
    std::shared_ptr<platform::gma::FullScreenAd> _appOpenAd;
    double _loadedRealtime = 0;         // real time of the load that brought the ad it holds
    bool _reloadedByComponent = false;  // loaded by the automatic choice: the component reloads it

    bool IsAdAvailable() const;
    void LoadAppOpenAd(bool reloadOnLoadFail, bool reloadAfterCompletion, Callback onAdRequested,
                       Callback onLoadSuccess, Callback onLoadFail, Callback onAdOpen, Callback onAdClose,
                       Callback onViewSuccess, Callback onViewFail);
    void ShowAppOpenAd(Callback onShow, Callback onAdNotAvailable, Callback onViewFail, Callback onAdOpen,
                       Callback onAdClose);
    void DestroyAppOpenAd(bool stopReloading);
};

class AppOpenedAd : public engine::Component {
public:
    using AppOpenAdUnit = AdMob::AppOpenAdUnit;

    // Google's published sample app-open unit id; every unit loads it in a development build.
    static constexpr const char* TEST_AD_ID = "ca-app-pub-3940256099942544/3419835294";
    // A loaded ad is replaced by a fresh load after this long (real time), unless shown first.
    static constexpr float kRefreshSeconds = 14400.0f;

    // Scene values.
    std::vector<AppOpenAdUnit> _appOpenAdUnits;

    // State.
    int _adIDIndex = 0;
    int _lastAdIndex = 0;
    int _adRequestsSent = 0;
    engine::RoutineHandle _adReloadRoutine;
    bool RestrictBackgroundAppOpen = false;  // stored for the facade; nothing here acts on it

    // Engine hooks.
    void Awake() override;

    // Advances the rotation and returns the chosen unit (-1 when no unit takes part).
    int AdIDIndex();
    // Loads a unit; -1 is the automatic choice.
    void LoadAppOpenAd(int adIndex, bool reload, Callback onAdRequested = nullptr,
                       Callback onLoadSuccess = nullptr, Callback onLoadFail = nullptr,
                       Callback onAdOpen = nullptr, Callback onAdClose = nullptr,
                       Callback onViewSuccess = nullptr, Callback onViewFail = nullptr);
    // Scene entry points.
    void LoadAppOpenAdAuto();
    void LoadAppOpenAdAtIndex(int adIndex);
    // Shows a unit's ad; -1 is the last used unit; unit 0 takes precedence when it is ready.
    void ShowAppOpenAd(int adIndex, Callback onShow, Callback onAdNotAvailable, Callback onViewFail,
                       Callback onAdOpen, Callback onAdClose);
    bool IsAdAvailable(int adIndex) const;
    // Destroys a unit's ad; -1 is every unit.
    void DestroyAppOpenAd(int adIndex, bool stopReloading);
    void ResetReloadRequests();

    // Unit operations, by index (the unit records forward here).
    void UnitLoad(int i, bool reloadOnLoadFail, bool reloadAfterCompletion, Callback onAdRequested,
                  Callback onLoadSuccess, Callback onLoadFail, Callback onAdOpen, Callback onAdClose,
                  Callback onViewSuccess, Callback onViewFail);
    void UnitReload(int i);
    void UnitCheckAndPerformReload(int i);
    void UnitShow(int i, Callback onShow, Callback onAdNotAvailable, Callback onViewFail, Callback onAdOpen,
                  Callback onAdClose);
    void UnitDestroy(int i, bool stopReloading);
    void UnitResetReloadRequests(int i);
    bool UnitIsAdAvailable(int i) const;
    // The unit's ad has been held for kRefreshSeconds of real time or more.
    bool UnitIsStale(int i) const;

private:
    friend struct AdMobShared;  // its reload steps check the unit index
    bool ValidIndex(int i) const { return i >= 0 && i < static_cast<int>(_appOpenAdUnits.size()); }
    std::string UnitText(int i) const;
    void UnitRetry(int i);
    void OnLoaded(int i, std::shared_ptr<platform::gma::FullScreenAd> ad);
    void OnLoadFailed(int i, const platform::gma::AdError* error);
    void OnShowFailed(int i, const platform::gma::AdError& error, const Callback& onViewFail);
    void OnOpened(int i, const Callback& onAdOpen);
    void OnClosed(int i, const Callback& onAdClose);
};

}  // namespace KalvorSdk::AdMob
