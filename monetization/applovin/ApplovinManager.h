#pragma once
// The AppLovin MAX network adapter. The ad facade sends every MAX request here. It starts the
// MAX client once the device has enough memory, a connection is available and the AdMob
// consent flow has concluded; it queues the requests that need the network while it can't
// load and replays them, one per `_delayBetweenLoadRequests`, once it can; and it routes
// requests to the five ad-unit components on its object and its children.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "monetization/applovin/MaxAdSupport.h"
#include "platform/max/MaxTypes.h"

#include <deque>

namespace KalvorSdk::AppLovin {

class AppLovinInitialization;
class BannerrAd;
class MRectBannerAd;
class InterstitialAd;
class RewardedAd;
class AppOpenAd;

class ApplovinManager : public engine::Component {
public:
    // Scene values.
    float _delayBetweenLoadRequests = 0.0f;  // seconds of game time after each replayed request
    engine::SceneEvent _onAdNotAvailable;    // a rewarded show could not reach the rewarded unit

    // The live manager.
    static inline engine::Ref<ApplovinManager> Main;

    // Components found on creation on this object and its active children.
    AppLovinInitialization* _appLovinInit = nullptr;
    BannerrAd* _bannerAd = nullptr;
    MRectBannerAd* _mRectBannerAd = nullptr;
    InterstitialAd* _interstitialAd = nullptr;
    RewardedAd* _rewardedAd = nullptr;
    AppOpenAd* _appOpenAd = nullptr;

    // Full-screen activity, written by the units: from the show request to its close or failure.
    bool RewardedAdActive = false;
    bool InterstitialAdActive = false;
    bool AppOpenAdActive = false;
    // The MAX client has reported its initialisation; never returns to false.
    bool _initialized = false;

    // Deferred requests, oldest first, and the waits of the pump (built on creation).
    std::deque<Callback> _adLoadRequests;
    engine::WaitWhile _waitForLoadRequest;           // while the queue is empty
    engine::WaitForSeconds _loadRequestDelay{0.0f};  // _delayBetweenLoadRequests, read once

    // Devices with less system memory never start MAX.
    static constexpr int kMinimumMemoryMB = 1100;

    // Engine hooks.
    void Awake() override;
    void Start() override;

    // Readable values.
    bool CanShowAd() const { return _initialized; }
    // A connection is available and MAX is initialised.
    bool CanLoadAd() const;
    // No MAX full-screen ad (app-open included) is on screen.
    bool CanShowAppOpenAd() const { return !RewardedAdActive && !InterstitialAdActive && !AppOpenAdActive; }
    // The app-open unit's restriction of the show on return from the background.
    bool RestrictBackgroundAppOpen() const;
    void SetRestrictBackgroundAppOpen(bool restrict);

    // Queue-or-run: queued while CanLoadAd is false, replayed by the pump. Destroying is never
    // queued: it needs no connection and acts at once.
    void LoadBannerAd(int adIndex, Callback onLoadSuccess, Callback onLoadFail);
    void LoadMRectBannerAd(int adIndex, Callback onLoadSuccess, Callback onLoadFail);
    void DisplayBannerAd(int adIndex);
    void DisplayMRectBannerAd(int adIndex);
    void DestroyBannerAd(int adIndex);
    void DestroyMRectBannerAd(int adIndex);
    // -1 loads the next unit of the automatic rotation.
    void LoadInterstitialAd(int adIndex, Callback onLoadSuccess, Callback onLoadFail);
    void LoadRewardedAd(int adIndex, Callback onLoadSuccess, Callback onLoadFail);
    // -1 loads automatically and drops every callback; `onAdOpen` is never used.
    void LoadAppOpenAd(int adIndex, bool reloadAppOpenAdOnLoadFail, bool reloadAppOpenAdOnComplete,
                       Callback onLoadSuccess, Callback onLoadFail, Callback onAdOpen, Callback onAdClose,
                       Callback onViewSuccess, Callback onViewFail);

    // Direct operations.
    void ToggleBannerAd(int adIndex, bool show);
    void ToggleMRectBannerAd(int adIndex, bool show);
    void SetBannerAdPosition(int adIndex, platform::max::BannerPosition bannerPosition);
    void SetMRectBannerAdPosition(int adIndex, platform::max::AdViewPosition bannerPosition);
    // Nothing before initialisation. On close runs `onAdClose`, then `onRewardGranted`.
    void DisplayInterstitialAd(int adIndex, bool reload, Callback onAdClose, Callback onViewSuccess,
                               Callback onViewFail, Callback onRewardGranted);
    // Raises _onAdNotAvailable before initialisation or without a rewarded unit.
    // `fallbackAdIndex` is not used.
    void DisplayRewardedAd(int adIndex, int fallbackAdIndex, bool reload, Callback onAdClose,
                           Callback onViewSuccess, Callback onViewFail, Callback onRewardGranted);
    // `adIndex` is not used: the app-open unit shows its last loaded unit.
    void ShowAppOpen(int adIndex, Callback onAppOpenAdNotAvailable);

    // Availability queries.
    bool IsBannerAvailable(int index) const;
    bool IsMRectBannerAvailable(int index) const;
    bool IsInterstitialAvailable(int index) const;
    bool IsRewardedAvailable(int index) const;
    bool IsAppOpenAvailable(int adIndex) const;

    // Services of the units.
    // After `reloadDelay` seconds of game time: runs `reloadMethod` if MAX can load, else
    // queues it and runs `noConnectionCallback`.
    engine::RoutineHandle ReloadAd(float reloadDelay, Callback reloadMethod, Callback noConnectionCallback);
    void StopReloading(engine::RoutineHandle reloadRoutine);
    void showMediationDebuger();

private:
    engine::Routine StartUp();
    engine::Routine Reload(float reloadDelay, Callback reloadMethod, Callback noConnectionCallback);
    // Queues a deferred call of an operation, replayed through this manager while it lives.
    void Defer(Callback request);

    bool duplicate_ = false;
};

}  // namespace KalvorSdk::AppLovin
