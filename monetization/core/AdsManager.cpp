#include "monetization/core/AdsManager.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"

#include <string>

namespace KalvorSdk::Monetization {

namespace {

void Note(engine::Context& ctx, const char* operation, int adIndex, bool reload) {
    if (!ctx.log) return;
    ctx.log->Info(std::string("AdsManager.") + operation + "(" + std::to_string(adIndex) + ", " +
                  (reload ? "true" : "false") + ")");
}

}  // namespace

void AdsManager::Awake() {
    // A later copy leaves the live facade in place and lives on beside it.
    if (!Instance) Instance = this;
    DontDestroyOnLoad();
}

void AdsManager::ShowInterstitial(int adIndex, bool reload, Callback, Callback, Callback) {
    Note(Ctx(), "ShowInterstitial", adIndex, reload);
}

void AdsManager::ShowInterstitial_Splash_Gameplay(int adIndex, bool reload, Callback, Callback, Callback) {
    Note(Ctx(), "ShowInterstitial_Splash_Gameplay", adIndex, reload);
}

void AdsManager::ShowRewarded(int adIndex, bool reload, Callback, Callback, Callback, Callback) {
    Note(Ctx(), "ShowRewarded", adIndex, reload);
}

}  // namespace KalvorSdk::Monetization
