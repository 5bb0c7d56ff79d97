#pragma once
// The overlay around ad requests: a timed notice that no rewarded ad is ready, a wait spinner,
// a short "Ads are loading.." toast when the device is online but no ad is ready, and a
// no-internet panel with buttons to the device's Wi-Fi or mobile-data settings, which closes
// itself when the connection returns (the wait for it runs whether or not the overlay's own
// object is shown). Its operations are bound to ad events and buttons.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <string>

namespace KalvorSdk::AdMob {

class AdsLoading : public engine::Component {
public:
    // Scene values.
    float _noRewardedDuration = 2.0f;             // seconds of real time the notice stays
    engine::Ref<engine::GameObject> _noRewarded;  // the notice; it holds a text element
    engine::Ref<engine::GameObject> _noInternet;  // the no-internet panel
    engine::Ref<engine::GameObject> _wait;        // the wait spinner

    // State.
    bool _isDisplayingLoading = false;
    bool _isDisplayingWait = false;
    engine::RoutineHandle noInternetRoutine;  // the running wait for the connection

    // How long the toast copy stays, seconds of real time.
    static constexpr float kToastSeconds = 1.25f;

    // Bound to scene events.
    void DisplayLoading();
    void HideLoading();
    void DisplayWait();
    void HideWait();
    void OnAdNotAvailable();
    void NotInternetClose();
    void OpenWifiSettingsScreen(bool isWifi);

    // Engine hooks.
    void OnDestroy() override;

private:
    static engine::Routine WaitForInternet(engine::Ref<AdsLoading> self);
    void ShowToast();
    bool DeviceReachable() const;
};

}  // namespace KalvorSdk::AdMob
