/*
 * Starts the MAX client when its preconditions are met and passes ad calls on to the child
 * component for each format. Loads and banner displays run at once while CanLoadAd holds;
 * otherwise they become closures in _adLoadRequests, which the StartUp routine runs in order, one
 * at a time with a pause between them. Other calls go straight to the component. Delayed reloads
 * for the units run here as coroutines too, and join the same queue if the wait ends without a
 * connection. Awake has to come before Start, since it finds the children and prepares the waits
 * that StartUp uses.
 */
#include "monetization/applovin/ApplovinManager.h"

#include "engine/core/App.h"
#include "engine/core/Context.h"
#include "engine/core/World.h"
#include "monetization/admob/AdManager.h"
#include "monetization/applovin/AppLovinInitialization.h"
#include "monetization/applovin/AppOpenAd.h"
#include "monetization/applovin/BannerrAd.h"
#include "monetization/applovin/InterstitialAd.h"
#include "monetization/applovin/MRectBannerAd.h"
#include "monetization/applovin/RewardedAd.h"
#include "monetization/core/ConnectionDetector.h"
#include "platform/max/MaxClient.h"

namespace KalvorSdk::AppLovin {

using Networking::ConnectionDetector;

namespace {
// A missing detector counts as offline, so requests are queued rather than sent before it exists.
bool ConnectionAvailable() {
    auto* watch = ConnectionDetector::Main.Get();
    return watch && watch->Available();
}
}  // namespace

// Keeps one manager alive through Main. A later copy destroys its own object and leaves the first
// one untouched.
void ApplovinManager::Awake() {
    if (Main) {
        // Remembered for Start, which must not run a second start-up routine if it is still called
        // on the copy.
        duplicate_ = true;
        GetGameObject().GetWorld().Destroy(&GetGameObject());
        return;
    }
    Main = this;
    // Each lookup may find nothing, which is why the methods below test their component before
    // they use it.
    _appLovinInit = GetComponentInChildren<AppLovinInitialization>();
    _bannerAd = GetComponentInChildren<BannerrAd>();
    _mRectBannerAd = GetComponentInChildren<MRectBannerAd>();
    _interstitialAd = GetComponentInChildren<InterstitialAd>();
    _rewardedAd = GetComponentInChildren<RewardedAd>();
    _appOpenAd = GetComponentInChildren<AppOpenAd>();
    const engine::Ref<ApplovinManager> self(this);
    // Holds the queue loop while there is nothing to run. The predicate turns false once the
    // manager is gone, so it never reads a dead queue.
    _waitForLoadRequest = engine::WaitWhile{[self] { return self && self->_adLoadRequests.empty(); }};
    // Read once: later changes of the scene value do not change the spacing.
    _loadRequestDelay = engine::WaitForSeconds{_delayBetweenLoadRequests};
    DontDestroyOnLoad();
}

void ApplovinManager::Start() {
    if (!duplicate_) StartCoroutine(StartUp());
}

// One long routine: the gates first, then the client, then the queue for the rest of the manager's
// life. The order matters, because the client may start only after the connection and GDPR waits.
engine::Routine ApplovinManager::StartUp() {
    // With no app, or with less memory than the minimum, the routine ends before the client is
    // started and the queue is never served from here.
    if (!Ctx().app || Ctx().app->SystemMemoryMB() < kMinimumMemoryMB) co_return;

    // Both watches are expected from the first scene on; until they exist, wait for them.
    if (!ConnectionDetector::Main) co_await engine::WaitUntil{[] { return bool(ConnectionDetector::Main); }};
    co_await ConnectionDetector::Main->WaitForConnection;
    if (!AdMob::AdManager::Main) co_await engine::WaitUntil{[] { return bool(AdMob::AdManager::Main); }};
    co_await AdMob::AdManager::Main->_waitForGDPR;

    if (_appLovinInit) {
        const engine::Ref<ApplovinManager> self(this);
        // Init reports back through a callback, so the flag is set there and the loop below looks
        // at it once a frame. The Ref covers a manager destroyed in the meantime.
        _appLovinInit->Init([self] {
            if (self) self->_initialized = true;
        });
    }
    while (!_initialized) co_await engine::NextFrame{};

    for (;;) {
        co_await _waitForLoadRequest;
        // A missing watch reads as "no connection", as its own waits do.
        if (!ConnectionAvailable()) {
            if (auto* watch = ConnectionDetector::Main.Get())
                co_await watch->WaitForConnection;
            else
                co_await engine::WaitUntil{[] { return ConnectionAvailable(); }};
        }
        // The request leaves the queue before it runs. If CanLoadAd has become false again, the
        // request defers itself once more and joins the back as a new entry.
        Callback request = std::move(_adLoadRequests.front());
        _adLoadRequests.pop_front();
        Run(std::move(request));
        // Spaces out queued requests: with a delay of 2 seconds and a steady connection, three
        // waiting requests run at about 0, 2 and 4 seconds. Calls that didn't need the queue are
        // not spaced.
        co_await _loadRequestDelay;
    }
}

// Decides between running and queueing. It doesn't look at the queue, so a call made while this
// holds runs at once, even ahead of older requests still waiting.
bool ApplovinManager::CanLoadAd() const { return ConnectionAvailable() && _initialized; }

bool ApplovinManager::RestrictBackgroundAppOpen() const {
    return _appOpenAd && _appOpenAd->RestrictBackgroundAppOpen;
}

void ApplovinManager::SetRestrictBackgroundAppOpen(bool restrict) {
    // Awake may not have filled _appOpenAd yet when the setting arrives, so the child is looked up
    // directly in that case.
    AppOpenAd* appOpen = _appOpenAd ? _appOpenAd : GetComponentInChildren<AppOpenAd>();
    if (appOpen) appOpen->RestrictBackgroundAppOpen = restrict;
}

// Adds at the back, and StartUp takes from the front, so a load queued before a display of the
// same ad also runs before it.
void ApplovinManager::Defer(Callback request) { _adLoadRequests.push_back(std::move(request)); }

// Queue-or-run operations: each replays itself, whole, when it was deferred.

void ApplovinManager::LoadBannerAd(int adIndex, Callback onLoadSuccess, Callback onLoadFail) {
    if (!CanLoadAd()) {
        // The closure may run much later, so it holds a Ref instead of this, and its own copies of
        // the callbacks. It calls the public method again, which repeats the CanLoadAd test.
        const engine::Ref<ApplovinManager> self(this);
        return Defer([self, adIndex, onLoadSuccess, onLoadFail] {
            if (self) self->LoadBannerAd(adIndex, onLoadSuccess, onLoadFail);
        });
    }
    if (_bannerAd) _bannerAd->LoadBannerAd(adIndex, std::move(onLoadSuccess), std::move(onLoadFail));
}

void ApplovinManager::LoadMRectBannerAd(int adIndex, Callback onLoadSuccess, Callback onLoadFail) {
    if (!CanLoadAd()) {
        const engine::Ref<ApplovinManager> self(this);
        return Defer([self, adIndex, onLoadSuccess, onLoadFail] {
            if (self) self->LoadMRectBannerAd(adIndex, onLoadSuccess, onLoadFail);
        });
    }
    if (_mRectBannerAd)
        _mRectBannerAd->LoadMRectBannerAd(adIndex, std::move(onLoadSuccess), std::move(onLoadFail));
}

// Displays are queued like loads, so a display requested during start-up isn't lost and stays
// behind the load it depends on.
void ApplovinManager::DisplayBannerAd(int adIndex) {
    if (!CanLoadAd()) {
        const engine::Ref<ApplovinManager> self(this);
        return Defer([self, adIndex] {
            if (self) self->DisplayBannerAd(adIndex);
        });
    }
    if (_bannerAd) _bannerAd->ShowBannerAd(adIndex);
}

void ApplovinManager::DisplayMRectBannerAd(int adIndex) {
    if (!CanLoadAd()) {
        const engine::Ref<ApplovinManager> self(this);
        return Defer([self, adIndex] {
            if (self) self->DisplayMRectBannerAd(adIndex);
        });
    }
    if (_mRectBannerAd) _mRectBannerAd->ShowMRectBannerAd(adIndex);
}

void ApplovinManager::DestroyBannerAd(int adIndex) {
    // Not queued: it acts at once, even before the client is initialised.
    if (_bannerAd) _bannerAd->DestroyBannerAd(adIndex);
}

void ApplovinManager::DestroyMRectBannerAd(int adIndex) {
    if (_mRectBannerAd) _mRectBannerAd->DestroyMRectBannerAd(adIndex);
}

void ApplovinManager::LoadInterstitialAd(int adIndex, Callback onLoadSuccess, Callback onLoadFail) {
    if (!CanLoadAd()) {
        const engine::Ref<ApplovinManager> self(this);
        return Defer([self, adIndex, onLoadSuccess, onLoadFail] {
            if (self) self->LoadInterstitialAd(adIndex, onLoadSuccess, onLoadFail);
        });
    }
    if (!_interstitialAd) return;
    // -1 hands the choice of unit to the component's automatic loading, which takes no callbacks,
    // so those passed in are not used.
    if (adIndex == -1)
        _interstitialAd->LoadInterstitialAdAuto();
    else
        _interstitialAd->LoadInterstitialAd(adIndex, true, std::move(onLoadSuccess), std::move(onLoadFail));
}

void ApplovinManager::LoadRewardedAd(int adIndex, Callback onLoadSuccess, Callback onLoadFail) {
    if (!CanLoadAd()) {
        const engine::Ref<ApplovinManager> self(this);
        return Defer([self, adIndex, onLoadSuccess, onLoadFail] {
            if (self) self->LoadRewardedAd(adIndex, onLoadSuccess, onLoadFail);
        });
    }
    if (!_rewardedAd) return;
    if (adIndex == -1)
        _rewardedAd->LoadRewardedAdAuto();
    else
        _rewardedAd->LoadRewardedAd(adIndex, true, std::move(onLoadSuccess), std::move(onLoadFail));
}

void ApplovinManager::LoadAppOpenAd(int adIndex, bool reloadAppOpenAdOnLoadFail,
                                    bool reloadAppOpenAdOnComplete, Callback onLoadSuccess,
                                    Callback onLoadFail, Callback onAdOpen, Callback onAdClose,
                                    Callback onViewSuccess, Callback onViewFail) {
    if (!CanLoadAd()) {
        const engine::Ref<ApplovinManager> self(this);
        // [=] copies the Ref and all the parameters. The body reaches the manager only through
        // self, so no raw this is captured.
        return Defer([=] {
            if (self)
                self->LoadAppOpenAd(adIndex, reloadAppOpenAdOnLoadFail, reloadAppOpenAdOnComplete,
                                    onLoadSuccess, onLoadFail, onAdOpen, onAdClose, onViewSuccess,
                                    onViewFail);
        });
    }
    if (!_appOpenAd) return;
    // The automatic chain sets its own flags and no callbacks, so the arguments given with -1 have
    // no effect.
    if (adIndex == -1) {
        _appOpenAd->LoadAppOpenAdAuto();
        return;
    }
    // The unit takes its callbacks as (load success, load fail, view success, view fail, close).
    _appOpenAd->LoadAppOpenAd(adIndex, reloadAppOpenAdOnLoadFail, reloadAppOpenAdOnComplete,
                              std::move(onLoadSuccess), std::move(onLoadFail), std::move(onViewSuccess),
                              std::move(onViewFail), std::move(onAdClose));
}

// Direct operations.

void ApplovinManager::ToggleBannerAd(int adIndex, bool show) {
    if (_bannerAd) _bannerAd->ToggleBannerAd(adIndex, show);
}

void ApplovinManager::ToggleMRectBannerAd(int adIndex, bool show) {
    if (_mRectBannerAd) _mRectBannerAd->ToggleMRectBannerAd(adIndex, show);
}

void ApplovinManager::SetBannerAdPosition(int adIndex, platform::max::BannerPosition bannerPosition) {
    if (_bannerAd) _bannerAd->SetBannerPosition(adIndex, bannerPosition);
}

void ApplovinManager::SetMRectBannerAdPosition(int adIndex, platform::max::AdViewPosition bannerPosition) {
    if (_mRectBannerAd) _mRectBannerAd->SetMRectBannerPosition(adIndex, bannerPosition);
}

void ApplovinManager::DisplayInterstitialAd(int adIndex, bool reload, Callback onAdClose,
                                            Callback onViewSuccess, Callback onViewFail,
                                            Callback onRewardGranted) {
    // Returns without running any callback when there is nothing to show with; callers that must
    // continue should ask IsInterstitialAvailable first.
    if (!_interstitialAd || !_initialized) return;
    // The interstitial's show takes no reward callback, so the grant is chained to the close: the
    // close action comes first, then the reward.
    _interstitialAd->ShowInterstitialAd(adIndex, reload, std::move(onViewSuccess), std::move(onViewFail),
                                        Chain(std::move(onAdClose), std::move(onRewardGranted)));
}

void ApplovinManager::DisplayRewardedAd(int adIndex, int /*fallbackAdIndex*/, bool reload, Callback onAdClose,
                                        Callback onViewSuccess, Callback onViewFail,
                                        Callback onRewardGranted) {
    if (!_initialized || !_rewardedAd) {
        // Unlike the interstitial, a rewarded request that can't be served raises a scene event,
        // so the game can tell the player.
        _onAdNotAvailable.Invoke();
        return;
    }
    _rewardedAd->ShowRewardedAd(adIndex, reload, std::move(onViewSuccess), std::move(onViewFail),
                                std::move(onAdClose), std::move(onRewardGranted));
}

void ApplovinManager::ShowAppOpen(int /*adIndex*/, Callback onAppOpenAdNotAvailable) {
    // There is no test of _initialized here: the component refuses a show before its first load
    // and runs the callback itself. The other branch gives the caller the same answer when there
    // is no component.
    if (_appOpenAd) {
        _appOpenAd->ShowAppOpenAd(std::move(onAppOpenAdNotAvailable));
    } else {
        Run(std::move(onAppOpenAdNotAvailable));
    }
}

// This and the queries below answer false when their component is missing, so callers need no
// check of their own.
bool ApplovinManager::IsBannerAvailable(int index) const {
    return _bannerAd && _bannerAd->CanShowBannerAd(index);
}

bool ApplovinManager::IsMRectBannerAvailable(int index) const {
    return _mRectBannerAd && _mRectBannerAd->CanShowMRectBannerAd(index);
}

bool ApplovinManager::IsInterstitialAvailable(int index) const {
    return _interstitialAd && _interstitialAd->IsAdAvailable(index);
}

bool ApplovinManager::IsRewardedAvailable(int index) const {
    return _rewardedAd && _rewardedAd->IsAdAvailable(index);
}

bool ApplovinManager::IsAppOpenAvailable(int adIndex) const {
    // -1 asks about the last loaded unit.
    return _appOpenAd && _appOpenAd->IsAdAvailable(adIndex);
}

// Services of the units.

engine::RoutineHandle ApplovinManager::ReloadAd(float reloadDelay, Callback reloadMethod,
                                                Callback noConnectionCallback) {
    // The handle is what the caller later gives to StopReloading; the units keep it so that they
    // can replace a waiting retry.
    return StartCoroutine(Reload(reloadDelay, std::move(reloadMethod), std::move(noConnectionCallback)));
}

// Waits, then either reloads or queues the reload. The callbacks are taken by value so that the
// coroutine owns them while it is suspended.
engine::Routine ApplovinManager::Reload(float reloadDelay, Callback reloadMethod,
                                        Callback noConnectionCallback) {
    co_await engine::WaitForSeconds{reloadDelay};
    // Tested after the wait, because the connection may have changed during it.
    if (CanLoadAd()) {
        Run(std::move(reloadMethod));
    } else {
        // The reload isn't dropped: it waits in the queue for the connection. The no-connection
        // callback runs after that, and the app-open units use it to restart their attempt count.
        Defer(std::move(reloadMethod));
        Run(std::move(noConnectionCallback));
    }
}

void ApplovinManager::StopReloading(engine::RoutineHandle reloadRoutine) {
    // Units call this without knowing whether a retry was ever started, so an empty handle is
    // accepted and ignored.
    if (reloadRoutine.Valid()) StopCoroutine(reloadRoutine);
}

void ApplovinManager::showMediationDebuger() {
    // Does nothing when the context has no MAX client.
    if (auto* client = MaxClientOf(Ctx())) client->ShowMediationDebugger();
}

}  // namespace KalvorSdk::AppLovin
