/*
 * Front door to AdMob for the rest of the program: one surviving instance, held in Main, passes
 * calls on to the ad-format components found among its children. Start launches a coroutine that
 * waits for a connection, runs consent and initialization once, and then pumps queued loads,
 * starting again after each disconnection. Ordinary load calls made before ads can be served are
 * stored as closures in _adLoadRequests, while show calls made too early are turned away. Shared
 * scene events tell listeners about calls, unavailable ads and the start and end of instant loads.
 */
#include "monetization/admob/AdManager.h"

#include "engine/core/App.h"
#include "engine/core/Context.h"
#include "engine/core/Dispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/World.h"
#include "monetization/admob/AdMobInitialization.h"
#include "monetization/admob/AppOpenedAd.h"
#include "monetization/admob/BannerAd.h"
#include "monetization/admob/InterstitialRewardedAd.h"
#include "monetization/admob/InterstitiallAd.h"
#include "monetization/admob/RewardeddAd.h"
#include "monetization/core/ConnectionDetector.h"
#include "platform/device/Device.h"
#include "platform/gma/AdsClient.h"
#include "platform/gma/ConsentPlatform.h"

#include <algorithm>
#include <cmath>

namespace KalvorSdk::AdMob {

// Joins two callbacks so that a runs before b. When one is empty the other is returned as it is,
// so the joined lambda never holds an empty callback, and the result is empty only when both are.
Callback Chain(Callback a, Callback b) {
    if (!a) return b;
    if (!b) return a;
    return [a = std::move(a), b = std::move(b)] {
        a();
        b();
    };
}

void AdManager::Awake() {
    // A second instance destroys its own object and leaves before touching Main, so the first one
    // keeps its state and its queue.
    if (Main) {
        GetGameObject().GetWorld().Destroy(&GetGameObject());
        return;
    }
    Main = this;
    _adMobInit = GetComponentInChildren<AdMobInitialization>(true);
    _bannerAd = GetComponentInChildren<BannerAd>(true);
    _interstitiallAd = GetComponentInChildren<InterstitiallAd>(true);
    _rewardeddAd = GetComponentInChildren<RewardeddAd>(true);
    _interstitialRewardedAd = GetComponentInChildren<InterstitialRewardedAd>(true);
    _appOpenedAd = GetComponentInChildren<AppOpenedAd>(true);
    // The two waits below hold a Ref and test it on each check, so their conditions read as false
    // rather than touching a manager that is gone.
    const engine::Ref<AdManager> self(this);
    _adRequestWait = engine::WaitForSeconds{_loadRequestsDelay};
    _waitForInitialization = engine::WaitUntil{[self] { return self && self->_initialized; }};
    _waitForGDPR = engine::WaitUntil{[self] { return self && self->_gdprConcluded; }};
    DontDestroyOnLoad();
}

void AdManager::Start() {
    // A duplicate that Awake has marked for destruction must not launch a second start-up routine
    // and pump.
    if (Main.Get() != this) return;
    StartCoroutine(StartUp());
}

bool AdManager::ConnectionAvailable() const {
    auto* detector = Networking::ConnectionDetector::Main.Get();
    // No detector counts as no connection.
    return detector && detector->Available();
}

// Both halves are needed: _initialized stays set after start-up, while the connection can come and
// go later.
bool AdManager::CanShowAd() const { return ConnectionAvailable() && _initialized; }

bool AdManager::CanShowAppOpenAd() const {
    // Any ad marked as active in these four flags blocks an app-open ad, including another
    // app-open ad. Connection and initialization are not part of this answer; ShowAppopenAd checks
    // them itself.
    return !RewardedAdActive && !InterstitialAdActive && !RewardedInterstitialAdActive && !AppOpenAdActive;
}

// Gives 0 when there is no rewarded component.
int AdManager::LastRewardedAdIndex() const { return _rewardeddAd ? _rewardeddAd->_lastAdIndex : 0; }

bool AdManager::RestrictBackgroundAppOpen() const {
    return _appOpenedAd ? _appOpenedAd->RestrictBackgroundAppOpen : false;
}

void AdManager::SetRestrictBackgroundAppOpen(bool restrict) {
    // The lookup is repeated here so the setting also takes hold when _appOpenedAd has not been
    // filled yet, as before Awake.
    if (!_appOpenedAd) _appOpenedAd = GetComponentInChildren<AppOpenedAd>(true);
    if (_appOpenedAd) _appOpenedAd->RestrictBackgroundAppOpen = restrict;
}

// This and the four queries below ask the format component alone. They do not look at CanShowAd,
// so a true answer can still be followed by a refused show call while offline.
bool AdManager::IsBannerAvailable(int adIndex) const {
    return _bannerAd && _bannerAd->CanShowBannerAd(adIndex);
}
bool AdManager::IsInterstitialAvailable(int adIndex) const {
    return _interstitiallAd && _interstitiallAd->IsAdAvailable(adIndex);
}
bool AdManager::IsRewardedAvailable(int adIndex) const {
    return _rewardeddAd && _rewardeddAd->IsAdAvailable(adIndex);
}
bool AdManager::IsRewardedInterstitialAvailable(int adIndex) const {
    return _interstitialRewardedAd && _interstitialRewardedAd->IsAdAvailable(adIndex);
}
bool AdManager::IsAppOpenAvailable(int adIndex) const {
    return _appOpenedAd && _appOpenedAd->IsAdAvailable(adIndex);
}

void AdManager::DisplayInterstitialAd(int adIndex, bool reload, Callback onAdOpen, Callback onAdClose,
                                      Callback onViewSuccess, Callback onViewFail) {
    if (!_interstitiallAd) return;
    // Raised before the gate, so listeners hear of each call that reaches an existing component,
    // even if no ad follows. A refusal on the next line runs none of the caller's callbacks.
    InterstitialAdEvents.OnAdCalled.Invoke();
    if (!CanShowAd()) return;
    _interstitiallAd->ShowInterstitialAd(adIndex, reload, std::move(onAdOpen), std::move(onAdClose),
                                         std::move(onViewSuccess), std::move(onViewFail));
}

void AdManager::DisplayRewardedAd(int adIndex, bool reload, Callback onAdOpen, Callback onAdClose,
                                  Callback onViewSuccess, Callback onViewFail, Callback onRewardGranted) {
    if (!_rewardeddAd) return;
    RewardedAdEvents.OnAdCalled.Invoke();
    // A refused request is announced through the shared _onAdNotAvailable event; the caller's
    // onViewFail stays silent because no view was attempted.
    if (!CanShowAd() || !_rewardeddAd->IsAdAvailable(adIndex)) {
        _onAdNotAvailable.Invoke();
        return;
    }
    // If the view fails after this point, the caller's onViewFail runs first and the shared event
    // follows, so listeners to _onAdNotAvailable hear of both early and late failures.
    _rewardeddAd->ShowRewardedAd(
        adIndex, reload, std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
        Chain(std::move(onViewFail), Fire(&AdManager::_onAdNotAvailable)), std::move(onRewardGranted));
}

// Follows the same path as DisplayRewardedAd, with its own component and event hub.
void AdManager::DisplayRewardedInterstitialAd(int adIndex, bool reload, Callback onAdOpen, Callback onAdClose,
                                              Callback onViewSuccess, Callback onViewFail,
                                              Callback onRewardGranted) {
    if (!_interstitialRewardedAd) return;
    RewardedInterstitialAdEvents.OnAdCalled.Invoke();
    if (!CanShowAd() || !_interstitialRewardedAd->IsAdAvailable(adIndex)) {
        _onAdNotAvailable.Invoke();
        return;
    }
    _interstitialRewardedAd->ShowRewardedInterstitialAd(
        adIndex, reload, std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
        Chain(std::move(onViewFail), Fire(&AdManager::_onAdNotAvailable)), std::move(onRewardGranted));
}

void AdManager::ShowAppopenAd(int adIndex, Callback onShow, Callback onAdNotAvailable, Callback onViewFail,
                              Callback onAdOpen, Callback onAdClose) {
    // Here a missing component is reported to the caller too, where the other show calls return
    // without a word. The answer comes through the caller's own callback, not the shared
    // _onAdNotAvailable event.
    if (!_appOpenedAd || !CanShowAd()) {
        // The caller hears that nothing can be shown, so it can turn to the other network.
        if (onAdNotAvailable) onAdNotAvailable();
        return;
    }
    _appOpenedAd->ShowAppOpenAd(adIndex, std::move(onShow), std::move(onAdNotAvailable),
                                std::move(onViewFail), std::move(onAdOpen), std::move(onAdClose));
}

void AdManager::InstantInterstitialAd(int adIndex, Callback onAdRequested, Callback onLoadSuccess,
                                      Callback onLoadFail, Callback onAdOpen, Callback onAdClose,
                                      Callback onViewSuccess, Callback onViewFail) {
    if (!_interstitiallAd) return;
    InterstitialAdEvents.OnAdCalled.Invoke();
    if (!CanShowAd()) return;
    // Opens a loading period that must be closed by _onInstantAdFinished. It is raised after the
    // gate, so a refused call does not leave listeners waiting for an end.
    _onInstantAdLoading.Invoke();
    // Chained behind the three endings: load failure, close and view failure. An ad that loads,
    // opens and closes therefore reports its finish after onAdClose, and one that fails to load
    // reports it after onLoadFail. The callback is copied into each chain, so it must not be moved
    // from.
    const Callback finished = Fire(&AdManager::_onInstantAdFinished);
    _interstitiallAd->InstantInterstitial(adIndex, std::move(onAdRequested), std::move(onLoadSuccess),
                                          Chain(std::move(onLoadFail), finished), std::move(onAdOpen),
                                          Chain(std::move(onAdClose), finished), std::move(onViewSuccess),
                                          Chain(std::move(onViewFail), finished));
}

void AdManager::InstantRewardedAd(int adIndex, Callback onAdRequested, Callback onLoadSuccess,
                                  Callback onLoadFail, Callback onAdOpen, Callback onAdClose,
                                  Callback onViewSuccess, Callback onViewFail, Callback onRewardGranted) {
    if (!_rewardeddAd) return;
    RewardedAdEvents.OnAdCalled.Invoke();
    if (!CanShowAd()) {
        _onAdNotAvailable.Invoke();
        return;
    }
    _onInstantAdLoading.Invoke();
    const Callback finished = Fire(&AdManager::_onInstantAdFinished);
    const Callback notAvailable = Fire(&AdManager::_onAdNotAvailable);
    // The nested chains fix the order on failure: the caller's callback, then the finished event,
    // then the not-available event. Closing the ad raises the finished event alone, since the ad
    // was there to be seen.
    _rewardeddAd->InstantRewarded(
        adIndex, std::move(onAdRequested), std::move(onLoadSuccess),
        Chain(Chain(std::move(onLoadFail), finished), notAvailable), std::move(onAdOpen),
        Chain(std::move(onAdClose), finished), std::move(onViewSuccess),
        Chain(Chain(std::move(onViewFail), finished), notAvailable), std::move(onRewardGranted));
}

void AdManager::InstantRewardedInterstitialAd(int adIndex, Callback onAdRequested, Callback onLoadSuccess,
                                              Callback onLoadFail, Callback onAdOpen, Callback onAdClose,
                                              Callback onViewSuccess, Callback onViewFail,
                                              Callback onRewardGranted) {
    if (!_interstitialRewardedAd) return;
    RewardedInterstitialAdEvents.OnAdCalled.Invoke();
    if (!CanShowAd()) return;
    _onInstantAdLoading.Invoke();
    const Callback finished = Fire(&AdManager::_onInstantAdFinished);
    const Callback notAvailable = Fire(&AdManager::_onAdNotAvailable);
    // Uses the same order of callbacks as InstantRewardedAd: both failure paths end in finished
    // and then notAvailable, and a close ends in finished.
    _interstitialRewardedAd->InstantRewardedInterstitial(
        adIndex, std::move(onAdRequested), std::move(onLoadSuccess),
        Chain(Chain(std::move(onLoadFail), finished), notAvailable), std::move(onAdOpen),
        Chain(std::move(onAdClose), finished), std::move(onViewSuccess),
        Chain(Chain(std::move(onViewFail), finished), notAvailable), std::move(onRewardGranted));
}

// Loads run at once while AdMob can serve; otherwise the same call waits in the queue, and the
// pump, running it later, checks again and may queue it once more.
void AdManager::LoadInterstitialAd(int adIndex, Callback onAdRequested, Callback onLoadSuccess,
                                   Callback onLoadFail) {
    // Without the component the request is dropped, not queued, and no callback runs.
    if (!_interstitiallAd) return;
    if (CanShowAd()) {
        _interstitiallAd->LoadInterstititalAd(adIndex, std::move(onAdRequested), std::move(onLoadSuccess),
                                              std::move(onLoadFail));
        return;
    }
    // The closure keeps copies of the callbacks, because the caller's arguments are gone by the
    // time the pump runs it. It calls this same method again, so the gate is tested afresh, and it
    // does nothing if the manager no longer exists.
    _adLoadRequests.push_back(
        [self = engine::Ref<AdManager>(this), adIndex, onAdRequested, onLoadSuccess, onLoadFail] {
            if (self) self->LoadInterstitialAd(adIndex, onAdRequested, onLoadSuccess, onLoadFail);
        });
}

void AdManager::LoadRewardedAd(int adIndex, Callback onAdRequested, Callback onLoadSuccess,
                               Callback onLoadFail) {
    if (!_rewardeddAd) return;
    if (CanShowAd()) {
        _rewardeddAd->LoadRewardedAd(adIndex, std::move(onAdRequested), std::move(onLoadSuccess),
                                     std::move(onLoadFail));
        return;
    }
    // Queued in the same way as an interstitial load; all formats share this one queue and are
    // served in order of arrival.
    _adLoadRequests.push_back(
        [self = engine::Ref<AdManager>(this), adIndex, onAdRequested, onLoadSuccess, onLoadFail] {
            if (self) self->LoadRewardedAd(adIndex, onAdRequested, onLoadSuccess, onLoadFail);
        });
}

void AdManager::LoadRewardedInterstitialAd(int adIndex, Callback onAdRequested, Callback onLoadSuccess,
                                           Callback onLoadFail) {
    if (!_interstitialRewardedAd) return;
    if (CanShowAd()) {
        _interstitialRewardedAd->LoadRewardedInterstitialAd(adIndex, std::move(onAdRequested),
                                                            std::move(onLoadSuccess), std::move(onLoadFail));
        return;
    }
    // The closure comes back through this method instead of calling the component directly, so a
    // connection lost in the meantime sends the load to the back of the queue.
    _adLoadRequests.push_back(
        [self = engine::Ref<AdManager>(this), adIndex, onAdRequested, onLoadSuccess, onLoadFail] {
            if (self) self->LoadRewardedInterstitialAd(adIndex, onAdRequested, onLoadSuccess, onLoadFail);
        });
}

void AdManager::LoadAppOpenAd(int adIndex, bool reload, Callback onAdRequested, Callback onLoadSuccess,
                              Callback onLoadFail, Callback onAdOpen, Callback onAdClose,
                              Callback onViewSuccess, Callback onViewFail) {
    if (!_appOpenedAd) return;
    if (CanShowAd()) {
        _appOpenedAd->LoadAppOpenAd(adIndex, reload, std::move(onAdRequested), std::move(onLoadSuccess),
                                    std::move(onLoadFail), std::move(onAdOpen), std::move(onAdClose),
                                    std::move(onViewSuccess), std::move(onViewFail));
        return;
    }
    // The reload flag and the view callbacks travel with the request, so a delayed load behaves as
    // the caller asked at first.
    _adLoadRequests.push_back([self = engine::Ref<AdManager>(this), adIndex, reload, onAdRequested,
                               onLoadSuccess, onLoadFail, onAdOpen, onAdClose, onViewSuccess, onViewFail] {
        if (self)
            self->LoadAppOpenAd(adIndex, reload, onAdRequested, onLoadSuccess, onLoadFail, onAdOpen,
                                onAdClose, onViewSuccess, onViewFail);
    });
}

void AdManager::DisplayBannerAd(int adIndex, Callback onAdRequested, Callback onLoadSuccess,
                                Callback onLoadFail, Callback onViewSuccess) {
    if (!_bannerAd) return;
    // Showing a banner goes through a load, so unlike the other Display calls it waits in the
    // queue when ads cannot be served yet.
    if (CanShowAd()) {
        _bannerAd->LoadBannerAd(adIndex, std::move(onAdRequested), std::move(onLoadSuccess),
                                std::move(onLoadFail), std::move(onViewSuccess));
        return;
    }
    _adLoadRequests.push_back([self = engine::Ref<AdManager>(this), adIndex, onAdRequested, onLoadSuccess,
                               onLoadFail, onViewSuccess] {
        if (self) self->DisplayBannerAd(adIndex, onAdRequested, onLoadSuccess, onLoadFail, onViewSuccess);
    });
}

void AdManager::DestroyBannerAd(int adIndex, bool stopReloading) {
    // Taking a banner off the screen needs no connection, so it never waits in the queue.
    if (_bannerAd) _bannerAd->DestroyBannerAd(adIndex, stopReloading);
}

void AdManager::CollapsibleBannerAd(int adIndex, Callback onAdRequested, Callback onLoadSuccess,
                                    Callback onLoadFail, Callback onViewSuccess) {
    // A collapsible banner is not queued: when ads cannot be served the request is dropped and no
    // callback runs.
    if (!_bannerAd || !CanShowAd()) return;
    _bannerAd->CollapsibleBannerAd(adIndex, std::move(onAdRequested), std::move(onLoadSuccess),
                                   std::move(onLoadFail), std::move(onViewSuccess));
}

void AdManager::ToggleBannerAd(int adIndex, bool show) {
    // Toggling acts on the component without the CanShowAd gate, so a banner can also be hidden
    // while offline.
    if (_bannerAd) _bannerAd->ToggleBannerAd(adIndex, show);
}

void AdManager::SetBannerAdPosition(int adIndex, platform::gma::AdPosition adPosition) {
    if (_bannerAd) _bannerAd->SetBannerAdPosition(adIndex, adPosition);
}

platform::gma::AdRequest AdManager::GenerateAdRequest(bool collapsible, Callback adRequestEvent) {
    // The event is put on a dispatcher before the request is built, so its handler runs separately
    // from this call and cannot change the request returned here.
    BroadcastAdResult(std::move(adRequestEvent));
    platform::gma::AdRequest request;
    if (collapsible) request.Extras["collapsible"] = "bottom";
    return request;
}

// Format components can pass an optional callback straight in; an empty one is ignored.
void AdManager::BroadcastAdResult(Callback adEvent) {
    if (adEvent) Dispatch(std::move(adEvent));
}

// The returned handle is what StopReloading needs to cancel the reload while it is still waiting.
engine::RoutineHandle AdManager::ReloadAd(float reloadDelay, Callback reloadMethod,
                                          Callback noConnectionCallback) {
    return StartCoroutine(
        Reload(reloadDelay, false, std::move(reloadMethod), std::move(noConnectionCallback)));
}

engine::RoutineHandle AdManager::ReloadAdRealtime(float reloadDelay, Callback reloadMethod,
                                                  Callback noConnectionCallback) {
    return StartCoroutine(
        Reload(reloadDelay, true, std::move(reloadMethod), std::move(noConnectionCallback)));
}

engine::Routine AdManager::Reload(float reloadDelay, bool realtime, Callback reloadMethod,
                                  Callback noConnectionCallback) {
    if (realtime) {
        co_await engine::WaitForSecondsRealtime{reloadDelay};
    } else {
        co_await engine::WaitForSeconds{reloadDelay};
    }
    // Tested after the wait, not before, because the connection may have changed during the delay.
    if (CanShowAd()) {
        if (reloadMethod) reloadMethod();
    } else {
        // The reload is not lost: the pump in StartUp will run it later. An empty reloadMethod may
        // land in the queue as well, which is why the pump tests each request before calling it.
        _adLoadRequests.push_back(std::move(reloadMethod));
        if (noConnectionCallback) noConnectionCallback();
    }
}

void AdManager::StopReloading(engine::RoutineHandle reloadRoutine) {
    // A handle that refers to no routine is ignored, so callers need not track whether a reload
    // was ever started.
    if (reloadRoutine.Valid()) StopCoroutine(reloadRoutine);
}

// Doubles the delay with each request and caps it: 0 sent gives 2, 1 gives 4, 4 gives 32, and 5 or
// more gives 64. The lower bound keeps the shift from going negative, so a count of -1 or below
// gives 1.
float AdManager::RetryDelay(int requestsSent) {
    const int exponent = std::min(requestsSent + 1, 6);
    return static_cast<float>(1 << std::max(exponent, 0));
}

// Looked up on each call and may be null; the users in this class test it first.
platform::gma::AdsClient* AdManager::Client() const { return Ctx().Get<platform::gma::AdsClient>(); }
platform::gma::ConsentPlatform* AdManager::Consent() const {
    return Ctx().Get<platform::gma::ConsentPlatform>();
}

// Queues the work instead of running it in place, so it has not happened yet when this returns.
// The ads client's dispatcher is preferred and the engine's is the fallback; with neither, the
// work is dropped.
void AdManager::Dispatch(Callback work) const {
    if (!work) return;
    if (auto* client = Client()) {
        client->MainThreadDispatcher().Enqueue(std::move(work));
    } else if (Ctx().dispatcher) {
        Ctx().dispatcher->Enqueue(std::move(work));
    }
}

// Builds a callback that raises one event of one hub. It looks up Main when it runs instead of
// capturing this, so an ad callback that arrives after the manager is gone does nothing.
Callback AdManager::Fire(AdEvents AdManager::*hub, engine::SceneEvent AdEvents::*event) {
    return [hub, event] {
        if (auto* manager = Main.Get()) ((manager->*hub).*event).Invoke();
    };
}

// The same for an event that sits directly on the manager, such as _onInstantAdFinished.
Callback AdManager::Fire(engine::SceneEvent AdManager::*event) {
    return [event] {
        if (auto* manager = Main.Get()) (manager->*event).Invoke();
    };
}

// The device service answers first and the app is the fallback. With neither present the build
// counts as a release build.
bool AdManager::IsDevelopmentBuild() const {
    if (auto* device = Ctx().Get<platform::device::Device>()) return device->IsDebugBuild();
    return Ctx().app && Ctx().app->IsDebugBuild();
}

// With no source to ask the answer is 0, which StartUp treats as too little memory whenever the
// minimum is above 0.
int AdManager::SystemMemoryMB() const {
    if (auto* device = Ctx().Get<platform::device::Device>()) return device->SystemMemoryMB();
    return Ctx().app ? Ctx().app->SystemMemoryMB() : 0;
}

engine::Routine AdManager::StartUp() {
    // Below the memory minimum the routine ends before it installs the callback that sets
    // _initialized. It also never reaches the pump, so nothing here would drain queued loads.
    if (SystemMemoryMB() < _minimumRamRequired) co_return;
    // Set before consent and initialization begin, so it is in place ahead of the first ad that
    // this routine makes possible.
    if (auto* client = Client()) client->SetRaiseAdEventsOnMainThread(true);
    for (;;) {
        while (!Networking::ConnectionDetector::Main) co_await engine::NextFrame{};
        co_await Networking::ConnectionDetector::Main->WaitForConnection;
        // Consent and initialization are passed once; later rounds, after a reconnection, go
        // straight to the pump.
        if (!_initialized) {
            if (!_adMobInit) {
                Ctx().log->Warning("AdMob start-up needs an AdMobInitialization component");
                co_return;
            }
            const engine::Ref<AdManager> self(this);
            // Installed before CheckGDPRConsent, so an initialization that completes early still
            // finds the callback that sets _initialized. If it were missed, the wait further down
            // would not end.
            _adMobInit->_initializationCallback = [self] {
                if (self) self->_initialized = true;
            };
            _adMobInit->CheckGDPRConsent();
            const engine::Ref<AdMobInitialization> init(_adMobInit);
            // Named, not a temporary inside co_await: GCC 12 mishandles captured temporaries there.
            const engine::WaitUntil consentConcluded{[init] { return init && init->_gdprConcluded.load(); }};
            co_await consentConcluded;
            // Copies the result onto the manager, which is the flag that _waitForGDPR watches.
            _gdprConcluded = init && init->_gdprConcluded.load();
            // Concluded consent is not enough to serve ads; the pump must not start until the
            // callback above has set _initialized.
            co_await _waitForInitialization;
        }
        // The pump: one queued load per pause; with the queue empty, wait for a disconnection.
        while (!_adLoadRequests.empty()) {
            // Taken out of the queue before it runs, because running it may append to the same
            // queue. If the connection has dropped again, the load goes to the back and is tried
            // once more after the other requests.
            Callback request = std::move(_adLoadRequests.front());
            _adLoadRequests.pop_front();
            // Reload can queue an empty callback.
            if (request) request();
            // The pause spaces out queued loads, so a long queue does not send its requests all at
            // once.
            co_await _adRequestWait;
        }
        // Loads made while connected run directly, so an empty queue needs no watching until the
        // connection drops. The outer loop then waits for it to return and drains what gathered
        // meanwhile. If the detector is gone, the loop goes back to waiting for a new one.
        if (Networking::ConnectionDetector::Main)
            co_await Networking::ConnectionDetector::Main->WaitForDisconnection;
    }
}

}  // namespace KalvorSdk::AdMob
