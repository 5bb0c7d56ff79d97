#include "monetization/core/AppsFlyerManager.h"

#include "engine/core/App.h"
#include "engine/core/Context.h"
#include "monetization/admob/AdManager.h"
#include "platform/appsflyer/AppsFlyerClient.h"
#include "platform/device/Device.h"
#include "platform/gma/ConsentPlatform.h"

#include <string>

namespace KalvorSdk::AppsFlyer {

using platform::appsflyer::AdRevenueData;
using platform::appsflyer::AppsFlyerClient;
using platform::appsflyer::MediationNetwork;

void AppsFlyerManager::Start() { StartCoroutine(StartUp()); }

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
    DontDestroyOnLoad();
}

void AppsFlyerManager::LogAdMob(engine::Context& ctx, double revenue) {
    auto* client = ctx.Get<AppsFlyerClient>();
    if (!client) return;
    AdRevenueData data;
    data.monetizationNetwork = "OTHER ADMOB";
    data.mediationNetwork = MediationNetwork::GoogleAdMob;
    data.currencyIso4217Code = "USD";
    data.eventRevenue = revenue / 1000000.0;
    client->LogAdRevenue(data, {});
}

void AppsFlyerManager::LogApplovin(engine::Context& ctx, double revenue) {
    auto* client = ctx.Get<AppsFlyerClient>();
    if (!client) return;
    AdRevenueData data;
    data.monetizationNetwork = "Other Applovin";
    data.mediationNetwork = MediationNetwork::ApplovinMax;
    data.currencyIso4217Code = "USD";
    data.eventRevenue = revenue;
    client->LogAdRevenue(data, {});
}

}  // namespace KalvorSdk::AppsFlyer
