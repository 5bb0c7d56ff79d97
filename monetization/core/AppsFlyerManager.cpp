#include "monetization/core/AppsFlyerManager.h"

#include "engine/core/App.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "monetization/admob/AdManager.h"
#include "platform/appsflyer/AppsFlyerClient.h"
#include "platform/device/Device.h"
#include "platform/gma/ConsentPlatform.h"

#include <string>

namespace KalvorSdk::AppsFlyer {

using platform::appsflyer::AdRevenueData;
using platform::appsflyer::AppsFlyerClient;
using platform::appsflyer::MediationNetwork;

void AppsFlyerManager::Awake() {
    // One manager per run: the one that came first keeps attribution (and its held reports).
    if (auto* first = Ctx().Get<AppsFlyerManager>(); first && first != this) {
        duplicate_ = true;
        Ctx().world->Destroy(&GetGameObject());
        return;
    }
    Ctx().Provide<AppsFlyerManager>(this);
    // At once, not after the start: AdMob may initialise long after the splash is gone.
    DontDestroyOnLoad();
}

void AppsFlyerManager::Start() {
    if (!duplicate_) StartCoroutine(StartUp());
}

void AppsFlyerManager::OnDestroy() {
    if (Ctx().Get<AppsFlyerManager>() == this) Ctx().Provide<AppsFlyerManager>(nullptr);
}

engine::Routine AppsFlyerManager::StartUp() {
    // The AdMob manager may be created after this component; its wait exists once it is.
    while (!AdMob::AdManager::Main) co_await engine::NextFrame{};
    co_await AdMob::AdManager::Main->_waitForInitialization;

    auto* client = Ctx().Get<AppsFlyerClient>();
    if (!client) co_return;

    // Consent as the consent platform reports it; unknown or required passes no consent data.
    using platform::gma::ConsentStatus;
    const auto* consent = Ctx().Get<platform::gma::ConsentPlatform>();
    const ConsentStatus status = consent ? consent->GetConsentStatus() : ConsentStatus::Unknown;
    if (status == ConsentStatus::Obtained)
        client->SetConsentData(platform::appsflyer::ConsentData::ForGDPRUser(true, true));
    else if (status == ConsentStatus::NotRequired)
        client->SetConsentData(platform::appsflyer::ConsentData::ForNonGDPRUser());

    // The handlers live inside the client, so they may hold it.
    const auto logStatus = [client](int statusCode) {
        client->Log("AppsFlyerOnRequestResponse", " status code " + std::to_string(statusCode));
    };
    client->AddRequestResponseHandler(logStatus);
    client->AddInAppResponseHandler(logStatus);

    const auto* device = Ctx().Get<platform::device::Device>();
    client->SetIsDebug(device ? device->IsDebugBuild() : (Ctx().app && Ctx().app->IsDebugBuild()));
    client->InitSDK(_devKey);
    client->StartSDK();
    clientStarted_ = true;
    for (const auto& data : held_) client->LogAdRevenue(data, {});
    held_.clear();
}

void AppsFlyerManager::Report(engine::Context& ctx, const AdRevenueData& data) {
    // While the manager waits for its start the report is held for it; without a manager
    // (nothing will start the client) it goes to the client as it comes.
    auto* client = ctx.Get<AppsFlyerClient>();
    if (!client) return;
    if (auto* manager = ctx.Get<AppsFlyerManager>(); manager && !manager->clientStarted_) {
        // Bounded: a run whose AdMob never initialises never starts attribution.
        if (manager->held_.size() >= kMaxHeldRevenue) {
            manager->held_.erase(manager->held_.begin());
            if (ctx.log) ctx.log->Warning("AppsFlyer: attribution not started, oldest held revenue dropped");
        }
        manager->held_.push_back(data);
        return;
    }
    client->LogAdRevenue(data, {});
}

void AppsFlyerManager::LogAdMob(engine::Context& ctx, double revenue, const std::string& currency) {
    AdRevenueData data;
    data.monetizationNetwork = "OTHER ADMOB";
    data.mediationNetwork = MediationNetwork::GoogleAdMob;
    data.currencyIso4217Code = currency.empty() ? "USD" : currency;
    data.eventRevenue = revenue / 1000000.0;
    Report(ctx, data);
}

void AppsFlyerManager::LogApplovin(engine::Context& ctx, double revenue, const std::string& currency) {
    AdRevenueData data;
    data.monetizationNetwork = "Other Applovin";
    data.mediationNetwork = MediationNetwork::ApplovinMax;
    data.currencyIso4217Code = currency.empty() ? "USD" : currency;
    data.eventRevenue = revenue;
    Report(ctx, data);
}

}  // namespace KalvorSdk::AppsFlyer
