/*
 * Helpers for callbacks, retry delays, logging, revenue and the level's ad timer. They keep no
 * state of their own: services are looked up in the context or through a manager at the time of
 * the call, and a missing log or analytics service only skips its own step.
 */
#include "monetization/applovin/MaxAdSupport.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "monetization/core/AppsFlyerManager.h"
#include "monetization/core/FirebaseManager.h"
#include "monetization/core/GameplayAdTimer.h"
#include "platform/firebase/FirebaseClient.h"
#include "platform/max/MaxClient.h"

#include <algorithm>

namespace KalvorSdk::AppLovin {

Callback Chain(Callback a, Callback b) {
    // With one side empty the other is returned as it is; with both empty the result is empty too,
    // so a caller can still test it. Past these lines both can be called without a test.
    if (!a) return b;
    if (!b) return a;
    return [a = std::move(a), b = std::move(b)] {
        a();
        b();
    };
}

// The clamp keeps the shift between 1 and 6: attempt 0 gives 1 << 1 = 2, attempt 3 gives 16, and
// attempt 5 or higher gives 64 however long the failures go on.
int RetryDelay(int attempt) { return 1 << std::clamp(attempt + 1, 1, 6); }

platform::max::MaxClient* MaxClientOf(const engine::Context& ctx) {
    return ctx.Get<platform::max::MaxClient>();
}

std::string ErrorCodeText(const platform::max::ErrorInfo& error) {
    return platform::max::ErrorCodeName(error.Code);
}

void ReportRevenue(engine::Context& ctx, const platform::max::AdInfo& info) {
    using platform::firebase::Parameter;
    const std::vector<Parameter> parameters{
        Parameter::Text("ad_platform", "AppLovin"),
        Parameter::Text("ad_source", info.NetworkName),
        Parameter::Text("ad_unit_name", info.AdUnitIdentifier),
        Parameter::Text("ad_format", info.AdFormat),
        Parameter::Number("value", info.Revenue),
        Parameter::Text("currency", info.Currency.empty() ? "USD" : info.Currency),
    };
    AppsFlyer::AppsFlyerManager::LogApplovin(ctx, info.Revenue, info.Currency);
    if (auto* analytics = ctx.Get<platform::firebase::Analytics>())
        analytics->LogEvent("ad_impression", parameters);
}

void RestartAdTimer(engine::Context& ctx) {
    auto* timer = Monetization::GameplayAdTimer::Current();
    // Without a timer, or before the level has asked for its interstitial, nothing changes, the
    // stored preference included.
    if (!timer || !timer->TimedInterstitialRequested()) return;
    timer->ResumeTimedInterstitial();
    auto* firebase = Firebase::FirebaseManager::Main.Get();
    const std::int64_t adTimer = firebase ? firebase->GetLong("AdTimer") : 0;
    LogInfo(ctx, "ADVAL000_" + std::to_string(adTimer));
    if (ctx.prefs) {
        ctx.prefs->SetFloat("AdTimer", static_cast<float>(adTimer));
        ctx.prefs->Save();
    }
}

void LogInfo(const engine::Context& ctx, const std::string& text) {
    if (ctx.log) ctx.log->Info(text);
}

void LogWarning(const engine::Context& ctx, const std::string& text) {
    if (ctx.log) ctx.log->Warning(text);
}

}  // namespace KalvorSdk::AppLovin
