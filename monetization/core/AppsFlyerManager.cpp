#include "monetization/core/AppsFlyerManager.h"

#include "engine/core/Context.h"
#include "platform/appsflyer/AppsFlyerClient.h"

namespace KalvorSdk::AppsFlyer {

using platform::appsflyer::AdRevenueData;
using platform::appsflyer::AppsFlyerClient;
using platform::appsflyer::MediationNetwork;

void AppsFlyerManager::Start() { StartCoroutine(StartUp()); }

engine::Routine AppsFlyerManager::StartUp() { co_return; }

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
