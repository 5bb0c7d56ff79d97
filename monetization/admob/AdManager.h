#pragma once
// The Google AdMob network adapter. The ad facade and the ad buttons reach AdMob only through
// it. It runs the start-up (memory check, connectivity, consent, initialisation), queues loads
// while AdMob can't serve and pumps them once it can, forwards shows, loads, availability and
// banner operations to the format components on its object, and offers the services they share.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "platform/gma/GmaTypes.h"

#include <deque>
#include <functional>

namespace platform::gma {
class AdsClient;
class ConsentPlatform;
}  // namespace platform::gma

namespace KalvorSdk::AdMob {

// A parameterless callback; any may be absent.
using Callback = std::function<void()>;
// A + B: one callback that runs `a`, if present, then `b`, if present.
Callback Chain(Callback a, Callback b);

class AdMobInitialization;
class BannerAd;
class InterstitiallAd;
class RewardeddAd;
class InterstitialRewardedAd;
class AppOpenedAd;

class AdManager : public engine::Component {
public:
    // Per-format event hub; listeners come from the scene.
    struct AdEvents {
        engine::SceneEvent OnAdRequested;
        engine::SceneEvent OnAdLoadSuccess;
        engine::SceneEvent OnAdLoadFail;
        engine::SceneEvent OnAdCalled;
        engine::SceneEvent OnAdOpen;
        engine::SceneEvent OnAdClose;
        engine::SceneEvent OnAdViewSuccess;
        engine::SceneEvent OnAdViewFail;
        engine::SceneEvent OnRewardGranted;
    };

    // Scene values.
    int _minimumRamRequired = 0;      // megabytes; less system memory gets no AdMob at all
    float _loadRequestsDelay = 0.0f;  // seconds the pump pauses after each queued load
    engine::SceneEvent _onAdNotAvailable;
    engine::SceneEvent _onInstantAdLoading;
    engine::SceneEvent _onInstantAdFinished;

    // The live manager.
    static inline engine::Ref<AdManager> Main;

    // Format components, found on creation on this object and its children.
    AdMobInitialization* _adMobInit = nullptr;
    BannerAd* _bannerAd = nullptr;
    InterstitiallAd* _interstitiallAd = nullptr;
    RewardeddAd* _rewardeddAd = nullptr;
    InterstitialRewardedAd* _interstitialRewardedAd = nullptr;
    AppOpenedAd* _appOpenedAd = nullptr;

    // Full-screen activity: true from the hand-over to the ads client until close or show failure.
    bool RewardedAdActive = false;
    bool InterstitialAdActive = false;
    bool RewardedInterstitialAdActive = false;
    bool AppOpenAdActive = false;

    // Start-up state; each is set once and never cleared.
    bool _initialized = false;
    bool _gdprConcluded = false;

    AdEvents BannerAdEvents;
    AdEvents InterstitialAdEvents;
    AdEvents RewardedAdEvents;
    AdEvents RewardedInterstitialAdEvents;
    AdEvents AppOpenAdEvents;

    // Waits built on creation. Others wait with `co_await AdManager::Main->_waitForGDPR;`.
    engine::WaitForSeconds _adRequestWait{0.0f};
    engine::WaitUntil _waitForInitialization;  // completes once _initialized is true
    engine::WaitUntil _waitForGDPR;            // completes once the consent flow has concluded

    // Deferred load requests, oldest first.
    std::deque<Callback> _adLoadRequests;

    // Engine hooks.
    void Awake() override;
    void Start() override;

    // Readable values.
    // Connected (ConnectionDetector::Main->Available) and initialised; the facade's "AdMob ready".
    bool CanShowAd() const;
    // No AdMob full-screen ad (app-open included) is on screen.
    bool CanShowAppOpenAd() const;
    int LastRewardedAdIndex() const;
    bool RestrictBackgroundAppOpen() const;
    void SetRestrictBackgroundAppOpen(bool restrict);

    // Availability queries; no side effects, CanShowAd is not consulted.
    bool IsBannerAvailable(int adIndex) const;
    bool IsInterstitialAvailable(int adIndex) const;
    bool IsRewardedAvailable(int adIndex) const;
    bool IsRewardedInterstitialAvailable(int adIndex) const;
    bool IsAppOpenAvailable(int adIndex) const;

    // Shows.
    void DisplayInterstitialAd(int adIndex, bool reload, Callback onAdOpen, Callback onAdClose,
                               Callback onViewSuccess, Callback onViewFail);
    void DisplayRewardedAd(int adIndex, bool reload, Callback onAdOpen, Callback onAdClose,
                           Callback onViewSuccess, Callback onViewFail, Callback onRewardGranted);
    void DisplayRewardedInterstitialAd(int adIndex, bool reload, Callback onAdOpen, Callback onAdClose,
                                       Callback onViewSuccess, Callback onViewFail, Callback onRewardGranted);
    void ShowAppopenAd(int adIndex, Callback onShow, Callback onAdNotAvailable, Callback onViewFail,
                       Callback onAdOpen, Callback onAdClose);

    // Instant requests: load unit `adIndex` (0 or more) and show it as soon as it has loaded.
    void InstantInterstitialAd(int adIndex, Callback onAdRequested, Callback onLoadSuccess,
                               Callback onLoadFail, Callback onAdOpen, Callback onAdClose,
                               Callback onViewSuccess, Callback onViewFail);
    void InstantRewardedAd(int adIndex, Callback onAdRequested, Callback onLoadSuccess, Callback onLoadFail,
                           Callback onAdOpen, Callback onAdClose, Callback onViewSuccess, Callback onViewFail,
                           Callback onRewardGranted);
    void InstantRewardedInterstitialAd(int adIndex, Callback onAdRequested, Callback onLoadSuccess,
                                       Callback onLoadFail, Callback onAdOpen, Callback onAdClose,
                                       Callback onViewSuccess, Callback onViewFail, Callback onRewardGranted);

    // Loads; queued while AdMob can't serve. A destroy is never queued: it acts at once.
    void LoadInterstitialAd(int adIndex, Callback onAdRequested, Callback onLoadSuccess, Callback onLoadFail);
    void LoadRewardedAd(int adIndex, Callback onAdRequested, Callback onLoadSuccess, Callback onLoadFail);
    void LoadRewardedInterstitialAd(int adIndex, Callback onAdRequested, Callback onLoadSuccess,
                                    Callback onLoadFail);
    void LoadAppOpenAd(int adIndex, bool reload, Callback onAdRequested, Callback onLoadSuccess,
                       Callback onLoadFail, Callback onAdOpen, Callback onAdClose, Callback onViewSuccess,
                       Callback onViewFail);
    // Loads the banner hidden; ToggleBannerAd shows it.
    void DisplayBannerAd(int adIndex, Callback onAdRequested, Callback onLoadSuccess, Callback onLoadFail,
                         Callback onViewSuccess);
    void DestroyBannerAd(int adIndex, bool stopReloading);

    // Direct banner operations; never queued.
    void CollapsibleBannerAd(int adIndex, Callback onAdRequested, Callback onLoadSuccess, Callback onLoadFail,
                             Callback onViewSuccess);
    void ToggleBannerAd(int adIndex, bool show);
    void SetBannerAdPosition(int adIndex, platform::gma::AdPosition adPosition);

    // Services shared by the format components.
    // A new request; `adRequestEvent` is broadcast first. Collapsible adds "collapsible" = "bottom".
    platform::gma::AdRequest GenerateAdRequest(bool collapsible, Callback adRequestEvent);
    // Runs `adEvent` on the main thread at the next frame update; nothing when absent.
    void BroadcastAdResult(Callback adEvent);
    // After `reloadDelay` seconds of game time: runs `reloadMethod` if AdMob can serve, else queues
    // it and runs `noConnectionCallback`.
    engine::RoutineHandle ReloadAd(float reloadDelay, Callback reloadMethod, Callback noConnectionCallback);
    // The same after `reloadDelay` seconds of real time, which runs on in the background.
    engine::RoutineHandle ReloadAdRealtime(float reloadDelay, Callback reloadMethod,
                                           Callback noConnectionCallback);
    void StopReloading(engine::RoutineHandle reloadRoutine);
    // The retry back-off: 2^min(k + 1, 6) seconds after the k-th consecutive failure (k from 0).
    static float RetryDelay(int requestsSent);

    // Device facts: the device client's when the run provides one, else the engine's.
    bool IsDevelopmentBuild() const;
    int SystemMemoryMB() const;

    // Platform clients (from the context); null when the run provides none.
    platform::gma::AdsClient* Client() const;
    platform::gma::ConsentPlatform* Consent() const;
    // Queues `work` on the ads client's main-thread dispatcher (the engine's when there is no client).
    void Dispatch(Callback work) const;
    // A callback that fires one hub event of this manager when it runs (looked up at that time).
    static Callback Fire(AdEvents AdManager::*hub, engine::SceneEvent AdEvents::*event);
    static Callback Fire(engine::SceneEvent AdManager::*event);

private:
    engine::Routine StartUp();
    engine::Routine Reload(float reloadDelay, bool realtime, Callback reloadMethod,
                           Callback noConnectionCallback);
    bool ConnectionAvailable() const;
};

}  // namespace KalvorSdk::AdMob
