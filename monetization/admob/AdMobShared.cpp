/*
 * Formats text for logs and rewards, passes ad revenue on to two analytics services, and routes
 * callbacks, main-thread work and back-off retries through the live ads manager. Nothing here
 * keeps state of its own: the retry counter and routine handle belong to the caller and come in by
 * reference. The manager is looked up at the time of the call, so without one the work is dropped,
 * not held for later.
 */
#include "monetization/admob/AdMobShared.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "monetization/core/AppsFlyerManager.h"
#include "monetization/core/FirebaseManager.h"
#include "monetization/core/GameplayAdTimer.h"

#include <charconv>

namespace KalvorSdk::AdMob {

std::string AdMobShared::UnitText(int index, const std::string& adUnitId) {
    return std::to_string(index) + " with ID : " + adUnitId;
}

// to_chars writes no terminator, so result.ptr marks the end of the text. The shortest form of a
// double needs at most 24 characters, which the buffer holds.
std::string AdMobShared::DoubleText(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

void AdMobShared::ReportRevenue(engine::Context& ctx, const std::string& adUnit, const std::string& adType,
                                const platform::gma::AdValue& value, const std::string& mediation) {
    AppsFlyer::AppsFlyerManager::LogAdMob(ctx, static_cast<double>(value.Value), value.CurrencyCode);
    Firebase::FirebaseManager::AdmobRevenue(ctx, adUnit, adType, adType, value.Value, mediation,
                                            value.CurrencyCode);
}

void AdMobShared::RestartGameplayAdTimer(engine::Context& ctx) {
    auto* timer = Monetization::GameplayAdTimer::Current();
    if (!timer || !timer->TimedInterstitialRequested()) return;
    // Resuming comes first, so a missing remote-config manager or preference store costs the saved
    // interval but not the countdown.
    timer->ResumeTimedInterstitial();
    // Without the remote-config manager there is no interval to store; the countdown keeps
    // the one it has.
    auto* firebase = Firebase::FirebaseManager::Main.Get();
    if (!firebase) return;
    ctx.log->Info("ADVAL000_" + std::to_string(firebase->GetLong("AdTimer")));
    if (!ctx.prefs) return;
    ctx.prefs->SetFloat("AdTimer", static_cast<float>(firebase->GetLong("AdTimer")));
    ctx.prefs->Save();
}

void AdMobShared::Broadcast(Callback callback) {
    if (auto* manager = AdManager::Main.Get()) manager->BroadcastAdResult(std::move(callback));
}

void AdMobShared::Dispatch(Callback work) {
    if (auto* manager = AdManager::Main.Get()) manager->Dispatch(std::move(work));
}

void AdMobShared::ScheduleRetry(int& requestsSent, engine::RoutineHandle& routine, Callback reload,
                                Callback noConnection) {
    AdManager* manager = AdManager::Main.Get();
    if (!manager) return;
    // The delay is taken from the count before this attempt: with requestsSent at 2, the wait is
    // RetryDelay(2) and the count becomes 3.
    const int sent = requestsSent;
    requestsSent = sent + 1;
    // At most one pending retry per owner: a new one replaces the old, never runs beside it.
    manager->StopReloading(routine);
    routine = manager->ReloadAd(AdManager::RetryDelay(sent), std::move(reload), std::move(noConnection));
}

}  // namespace KalvorSdk::AdMob
