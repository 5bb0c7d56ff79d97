// The facade's interstitials and rewarded ads: main network first, else the fallback network,
// a main-network show failure handed to the fallback network once, the wrapper events of
// fallback shows, and the rewarded click events with their unique-click window.

#include "engine/core/Context.h"
#include "engine/core/Time.h"
#include "monetization/core/AdsManager.h"
#include "monetization/core/AdsManagerNetworks.h"
#include "monetization/core/ConnectionDetector.h"
#include "monetization/core/FullScreenArbiter.h"

#include <utility>

namespace KalvorSdk::Monetization {

namespace {

// `first`, if present, then `then`.
Callback Then(Callback first, Callback then) {
    if (!first) return then;
    if (!then) return first;
    return [first = std::move(first), then = std::move(then)] {
        first();
        then();
    };
}

// Runs `callback`, then logs `key` + `suffix` when the key is not empty.
Callback Wrap(Callback callback, const std::string& key, const char* suffix) {
    if (key.empty()) return callback;
    return Then(std::move(callback), [event = key + suffix] { Networks::LogAnalytics(event); });
}

}  // namespace

// Interstitials.

void AdsManager::ShowInterstitial(int /*adIndex*/, bool reload, Callback onAdOpen, Callback onAdClose,
                                  Callback onViewFail) {
    CountRequest("ShowInterstitial");
    if (!AllAds()) return;
    LogCall("interstitial_call", Interstitial_Type);
    if (!FullScreenArbiter::CanShow(Ctx(), Interstitial_Type.Main_Ad, FullScreenFormat::Interstitial)) return;
    if (CanServeInterstitial(Interstitial_Type.Main_Ad)) {
        // A main-network show failure is handed to the fallback network with the same request.
        Callback viewFailFallback = [self = engine::Ref<AdsManager>(this), reload, onAdOpen, onAdClose,
                                     onViewFail] {
            if (self)
                self->Show_Interstitial(self->Interstitial_Type.Fallback_Ad, -1, reload, onAdOpen, onAdClose,
                                        onViewFail, "viewfail_fallback");
        };
        Show_Interstitial(Interstitial_Type.Main_Ad, -1, reload, onAdOpen, onAdClose,
                          Then(onViewFail, std::move(viewFailFallback)), "");
    } else if (CanServeInterstitial(Interstitial_Type.Fallback_Ad)) {
        Show_Interstitial(Interstitial_Type.Fallback_Ad, -1, reload, onAdOpen, onAdClose, onViewFail,
                          "fallback_interstitial");
    } else if (CheckCanShowAd(Interstitial_Type.Fallback_Ad)) {
        LogEvent("fallback_interstitial_not_available");
    }
}

void AdsManager::Show_Interstitial(AD_TYPE ad_Type, int /*adIndex*/, bool reload, Callback onAdOpen,
                                   Callback onAdClose, Callback onViewFail, const std::string& FirebaseKey) {
    if (!FirebaseKey.empty()) LogEvent(FirebaseKey);
    Callback open = Wrap(std::move(onAdOpen), FirebaseKey, "_showed");
    Callback close = Wrap(std::move(onAdClose), FirebaseKey, "_close");
    Callback fail = Wrap(std::move(onViewFail), FirebaseKey, "_failed");
    // The last used unit (-1) is the one the availability test looked at.
    switch (ad_Type) {
        case AD_TYPE::APPLOVIN:
            if (auto* max = Networks::MaxAdapter())
                max->DisplayInterstitialAd(-1, reload, std::move(close), std::move(open), std::move(fail),
                                           nullptr);
            break;
        case AD_TYPE::ADMOB:
            if (auto* admob = Networks::AdMobAdapter())
                admob->DisplayInterstitialAd(-1, reload, std::move(open), std::move(close), nullptr,
                                             std::move(fail));
            break;
    }
}

// Rewarded ads.

void AdsManager::ShowRewarded(int adIndex, bool reload, Callback onViewSuccess, Callback onAdClose,
                              Callback onViewFail, Callback onRewardGranted) {
    CountRequest("ShowRewarded");
    if (!AllAds()) return;
    RVD_OnlineOffline_Events();
    LogEvent("rewarded_click");
    const bool mainHasAd = CanServeRewarded(RVD_Type.Main_Ad);
    const bool fallbackHasAd = !mainHasAd && CanServeRewarded(RVD_Type.Fallback_Ad);
    if (IsOnline(RVD_Type)) {
        const bool any = mainHasAd || fallbackHasAd;
        LogEvent(any ? "rewarded_available" : "rewarded_not_available");
        LogEvent("online_rewarded_click");
        if (any) {
            AdNotAvailable = 0;
        } else {
            ++AdNotAvailable;
            LogEvent("RVD_AdNotAvailable" + std::to_string(AdNotAvailable));
        }
    } else {
        LogEvent("offline_rewarded_click");
    }

    if (!FullScreenArbiter::CanShow(Ctx(), RVD_Type.Main_Ad, FullScreenFormat::Rewarded)) return;
    if (mainHasAd) {
        Callback viewFailFallback = [self = engine::Ref<AdsManager>(this), adIndex, reload, onViewSuccess,
                                     onAdClose, onViewFail, onRewardGranted] {
            if (self)
                self->Show_Rewarded(self->RVD_Type.Fallback_Ad, adIndex, reload, onViewSuccess, onAdClose,
                                    onViewFail, onRewardGranted, "viewfail_fallback_rewarded");
        };
        Show_Rewarded(RVD_Type.Main_Ad, adIndex, reload, onViewSuccess, onAdClose,
                      Then(onViewFail, std::move(viewFailFallback)), onRewardGranted, "");
    } else if (fallbackHasAd) {
        Show_Rewarded(RVD_Type.Fallback_Ad, adIndex, reload, onViewSuccess, onAdClose, onViewFail,
                      onRewardGranted, "fallback_rewarded");
    } else {
        if (CheckCanShowAd(RVD_Type.Fallback_Ad)) LogEvent("fallback_rewarded_not_available");
        // The player tapped for a reward: say that no ad is ready rather than nothing at all.
        onRewardedNotAvailable.Invoke();
    }
}

bool AdsManager::CanServeInterstitial(AD_TYPE adType) const {
    return CheckCanShowAd(adType) && IsInterstitialAvailable(adType);
}

bool AdsManager::CanServeRewarded(AD_TYPE adType) const {
    return CheckCanShowAd(adType) && IsRewardedAvailable(adType);
}

void AdsManager::Show_Rewarded(AD_TYPE ad_Type, int adIndex, bool reload, Callback onViewSuccess,
                               Callback onAdClose, Callback onViewFail, Callback onRewardGranted,
                               const std::string& FirebaseKey) {
    if (!FirebaseKey.empty()) LogEvent(FirebaseKey);
    Callback success = Wrap(std::move(onViewSuccess), FirebaseKey, "_showed");
    Callback close = Wrap(std::move(onAdClose), FirebaseKey, "_close");
    Callback fail = Wrap(std::move(onViewFail), FirebaseKey, "_failed");
    switch (ad_Type) {
        case AD_TYPE::APPLOVIN:
            // MAX always shows its own choice of unit and reloads after it.
            if (auto* max = Networks::MaxAdapter())
                max->DisplayRewardedAd(-1, -1, true, std::move(close), std::move(success), std::move(fail),
                                       std::move(onRewardGranted));
            break;
        case AD_TYPE::ADMOB:
            if (auto* admob = Networks::AdMobAdapter())
                admob->DisplayRewardedAd(adIndex, reload, nullptr, std::move(close), std::move(success),
                                         std::move(fail), std::move(onRewardGranted));
            break;
    }
}

// The unique-click window.

void AdsManager::RVD_OnlineOffline_Events() {
    auto* watch = Networking::ConnectionDetector::Main.Get();
    if (!watch || !watch->Available()) {
        LogEvent("Game_RVD_Offline_Click");
        return;
    }
    LogEvent("Game_RVD_Online_Click");
    // The window is read on the clock, so a click exactly EventTimerVal after the first is
    // already outside it, whatever this frame's routines have or have not run yet.
    if (IsEventTimerDeactive && !EventWindowOver()) return;
    LogEvent("Game_RVD_Online_Unq_Click");
    StartEventTimer();
}

void AdsManager::StartEventTimer() {
    IsEventTimerDeactive = true;
    EventTimer = 0.0f;
    eventWindowStart_ = Ctx().time->GameTimeExact();
    // One window at a time.
    StopCoroutine(eventTimerRoutine_);
    eventTimerRoutine_ = StartCoroutine(EventTimerWindow());
}

bool AdsManager::EventWindowOver() {
    // Game time: the window stands still while the game is paused. The small allowance keeps
    // a click made exactly at the end inside "over" despite the sum of frame times.
    const double elapsed = Ctx().time->GameTimeExact() - eventWindowStart_;
    EventTimer = static_cast<float>(elapsed);
    return elapsed + 1e-6 >= static_cast<double>(EventTimerVal);
}

engine::Routine AdsManager::EventTimerWindow() {
    while (!EventWindowOver()) co_await engine::NextFrame{};
    IsEventTimerDeactive = false;
}

}  // namespace KalvorSdk::Monetization
