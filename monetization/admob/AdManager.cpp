#include "monetization/admob/AdManager.h"

#include "engine/core/Context.h"
#include "engine/core/Dispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/World.h"
#include "engine/core/App.h"
#include "platform/device/Device.h"
#include "platform/gma/AdsClient.h"
#include "platform/gma/ConsentPlatform.h"

#include <algorithm>
#include <cmath>

namespace KalvorSdk::AdMob {

Callback Chain(Callback a, Callback b) {
    if (!a) return b;
    if (!b) return a;
    return [a = std::move(a), b = std::move(b)] {
        a();
        b();
    };
}

void AdManager::Awake() {
    if (Main) {
        GetGameObject().GetWorld().Destroy(&GetGameObject());
        return;
    }
    Main = this;
    const engine::Ref<AdManager> self(this);
    _adRequestWait = engine::WaitForSeconds{_loadRequestsDelay};
    _waitForInitialization = engine::WaitUntil{[self] { return self && self->_initialized; }};
    _waitForGDPR = engine::WaitUntil{[self] { return self && self->_gdprConcluded; }};
    DontDestroyOnLoad();
}

void AdManager::Start() {}

bool AdManager::CanShowAd() const { return ConnectionAvailable() && _initialized; }

bool AdManager::CanShowAppOpenAd() const {
    return !RewardedAdActive && !InterstitialAdActive && !RewardedInterstitialAdActive;
}

int AdManager::LastRewardedAdIndex() const { return 0; }
bool AdManager::RestrictBackgroundAppOpen() const { return false; }
void AdManager::SetRestrictBackgroundAppOpen(bool) {}

bool AdManager::IsBannerAvailable(int) const { return false; }
bool AdManager::IsInterstitialAvailable(int) const { return false; }
bool AdManager::IsRewardedAvailable(int) const { return false; }
bool AdManager::IsRewardedInterstitialAvailable(int) const { return false; }
bool AdManager::IsAppOpenAvailable(int) const { return false; }

void AdManager::DisplayInterstitialAd(int, bool, Callback, Callback, Callback, Callback) {}
void AdManager::DisplayRewardedAd(int, bool, Callback, Callback, Callback, Callback, Callback) {}
void AdManager::DisplayRewardedInterstitialAd(int, bool, Callback, Callback, Callback, Callback, Callback) {}
void AdManager::ShowAppopenAd(int, Callback, Callback, Callback, Callback, Callback) {}
void AdManager::InstantInterstitialAd(int, Callback, Callback, Callback, Callback, Callback, Callback, Callback) {}
void AdManager::InstantRewardedAd(int, Callback, Callback, Callback, Callback, Callback, Callback, Callback,
                                  Callback) {}
void AdManager::InstantRewardedInterstitialAd(int, Callback, Callback, Callback, Callback, Callback, Callback,
                                              Callback, Callback) {}
void AdManager::LoadInterstitialAd(int, Callback, Callback, Callback) {}
void AdManager::LoadRewardedAd(int, Callback, Callback, Callback) {}
void AdManager::LoadRewardedInterstitialAd(int, Callback, Callback, Callback) {}
void AdManager::LoadAppOpenAd(int, bool, Callback, Callback, Callback, Callback, Callback, Callback, Callback) {}
void AdManager::DisplayBannerAd(int, Callback, Callback, Callback, Callback) {}
void AdManager::DestroyBannerAd(int, bool) {}
void AdManager::CollapsibleBannerAd(int, Callback, Callback, Callback, Callback) {}
void AdManager::ToggleBannerAd(int, bool) {}
void AdManager::SetBannerAdPosition(int, platform::gma::AdPosition) {}

platform::gma::AdRequest AdManager::GenerateAdRequest(bool collapsible, Callback adRequestEvent) {
    BroadcastAdResult(std::move(adRequestEvent));
    platform::gma::AdRequest request;
    if (collapsible) request.Extras["collapsible"] = "bottom";
    return request;
}

void AdManager::BroadcastAdResult(Callback adEvent) {
    if (adEvent) Dispatch(std::move(adEvent));
}

engine::RoutineHandle AdManager::ReloadAd(float reloadDelay, Callback reloadMethod, Callback noConnectionCallback) {
    return StartCoroutine(Reload(reloadDelay, std::move(reloadMethod), std::move(noConnectionCallback)));
}

engine::Routine AdManager::Reload(float reloadDelay, Callback reloadMethod, Callback noConnectionCallback) {
    co_await engine::WaitForSeconds{reloadDelay};
    if (CanShowAd()) {
        if (reloadMethod) reloadMethod();
    } else {
        _adLoadRequests.push_back(std::move(reloadMethod));
        if (noConnectionCallback) noConnectionCallback();
    }
}

void AdManager::StopReloading(engine::RoutineHandle reloadRoutine) {
    if (reloadRoutine.Valid()) StopCoroutine(reloadRoutine);
}

float AdManager::RetryDelay(int requestsSent) {
    const int exponent = std::min(requestsSent + 1, 6);
    return static_cast<float>(1 << std::max(exponent, 0));
}

platform::gma::AdsClient* AdManager::Client() const { return Ctx().Get<platform::gma::AdsClient>(); }
platform::gma::ConsentPlatform* AdManager::Consent() const { return Ctx().Get<platform::gma::ConsentPlatform>(); }

void AdManager::Dispatch(Callback work) const {
    if (!work) return;
    if (auto* client = Client()) {
        client->MainThreadDispatcher().Enqueue(std::move(work));
    } else if (Ctx().dispatcher) {
        Ctx().dispatcher->Enqueue(std::move(work));
    }
}

Callback AdManager::Fire(AdEvents AdManager::*hub, engine::SceneEvent AdEvents::*event) {
    return [hub, event] {
        if (auto* manager = Main.Get()) ((manager->*hub).*event).Invoke();
    };
}

Callback AdManager::Fire(engine::SceneEvent AdManager::*event) {
    return [event] {
        if (auto* manager = Main.Get()) (manager->*event).Invoke();
    };
}

bool AdManager::IsDevelopmentBuild() const {
    if (auto* device = Ctx().Get<platform::device::Device>()) return device->IsDebugBuild();
    return Ctx().app && Ctx().app->IsDebugBuild();
}

int AdManager::SystemMemoryMB() const {
    if (auto* device = Ctx().Get<platform::device::Device>()) return device->SystemMemoryMB();
    return Ctx().app ? Ctx().app->SystemMemoryMB() : 0;
}

engine::Routine AdManager::StartUp() { co_return; }

bool AdManager::ConnectionAvailable() const { return false; }

}  // namespace KalvorSdk::AdMob
