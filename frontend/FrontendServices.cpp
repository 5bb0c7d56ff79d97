/*
 * Passes front-end calls on to whichever service the run has, testing for it at each call, so
 * nothing is cached and a manager that appears later is picked up. Analytics and remote flags go
 * to FirebaseManager::Main. Ad requests prefer the AdRequests found in the context and fall back
 * on AdsManager::Instance.
 */
#include "frontend/FrontendServices.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "monetization/core/AdsManager.h"
#include "monetization/core/FirebaseManager.h"

namespace cellbreak {

using KalvorSdk::Firebase::FirebaseManager;
using KalvorSdk::Monetization::AdsManager;

void LogEvent(engine::Context& ctx, const std::string& name) {
    if (FirebaseManager::Main)
        FirebaseManager::Main->LogEvent(name);
    else if (ctx.log)
        ctx.log->Warning("no FirebaseManager, event " + name + " not logged");
}

// Gives no warning when the manager is missing, so false may mean "off" or "nobody to ask".
// ImageFiller::AdStep can call this every frame.
bool RemoteBool(engine::Context&, const std::string& key) {
    return FirebaseManager::Main ? FirebaseManager::Main->GetBool(key) : false;
}

void RequestInterstitial(engine::Context& ctx) {
    if (auto* ads = ctx.Get<AdRequests>())
        ads->ShowInterstitial();
    else if (AdsManager::Instance)
        AdsManager::Instance->ShowInterstitial(-1, true);
    else if (ctx.log)
        ctx.log->Warning("no AdsManager, interstitial not requested");
}

void RequestSplashInterstitial(engine::Context& ctx) {
    if (auto* ads = ctx.Get<AdRequests>())
        ads->ShowInterstitial_Splash_Gameplay();
    else if (AdsManager::Instance)
        AdsManager::Instance->ShowInterstitial_Splash_Gameplay(-1, true);
    else if (ctx.log)
        ctx.log->Warning("no AdsManager, splash interstitial not requested");
}

// One branch runs at most, so the callback is moved at most once. With neither service it is
// dropped uncalled, and the caller learns nothing beyond the warning.
void RequestRewarded(engine::Context& ctx, std::function<void()> onRewardGranted) {
    if (auto* ads = ctx.Get<AdRequests>())
        ads->ShowRewarded(std::move(onRewardGranted));
    else if (AdsManager::Instance)
        AdsManager::Instance->ShowRewarded(-1, true, {}, {}, {}, std::move(onRewardGranted));
    else if (ctx.log)
        ctx.log->Warning("no AdsManager, rewarded ad not requested");
}

void SetVisible(engine::GameObject* object, bool visible) {
    if (object) object->SetActive(visible);
}

bool Visible(const engine::GameObject* object) { return object && object->ActiveSelf(); }

}  // namespace cellbreak
