/*
 * Loads, shows and replaces full-screen app-open ads for a list of units, chosen by index or by
 * rotation. A load stores its callbacks in the unit and its result arrives in OnLoaded, which
 * queues the timed refresh, or in OnLoadFailed, which may queue a retry. A show subscribes to the
 * ad's events; stored callbacks then run through a broadcast, while those given to the show run
 * directly. Reloading has two owners: a unit repeats its own load, but an automatic load is
 * repeated by the component, which moves on through the rotation. Deferred work carries a
 * component reference and an index, and checks them when it runs.
 */
#include "monetization/admob/AppOpenedAd.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "monetization/admob/AdMobShared.h"
#include "monetization/core/FullScreenArbiter.h"
#include "platform/gma/AdsClient.h"

namespace KalvorSdk::AdMob {

namespace {

using Monetization::AD_TYPE;
using Monetization::FullScreenArbiter;
using Monetization::FullScreenFormat;

// Records that an app-open ad has taken or left the screen, in the manager's flag and with the
// arbiter. The calls must stay paired: UnitShow makes the opening one, OnClosed or OnShowFailed
// the closing one. Without a manager neither the flag nor the arbiter is touched.
void SetActive(engine::Context& ctx, bool active) {
    AdManager* manager = AdManager::Main.Get();
    if (!manager) return;
    manager->AppOpenAdActive = active;
    if (active) {
        FullScreenArbiter::Began(ctx, AD_TYPE::ADMOB, FullScreenFormat::AppOpen);
    } else {
        FullScreenArbiter::Ended(ctx, AD_TYPE::ADMOB, FullScreenFormat::AppOpen);
    }
}

Callback Hub(engine::SceneEvent AdManager::AdEvents::*event) {
    return AdManager::Fire(&AdManager::AppOpenAdEvents, event);
}

}  // namespace

// The records learn their index here, so reordering or adding units later leaves their links wrong
// or missing until the list is bound again.
void AppOpenedAd::Awake() { AdMobShared::BindUnits(_appOpenAdUnits, this); }

std::string AppOpenedAd::UnitText(int i) const {
    return AdMobShared::UnitText(i, _appOpenAdUnits[i].AdUnitID);
}

// With three units, unit 1 excluded and the cursor at 0, this returns 0 and moves the cursor past
// unit 1 to 2. When no unit takes part, _lastAdIndex keeps its value.
int AppOpenedAd::AdIDIndex() {
    const int result = AdMobShared::NextAutoplayUnit(_appOpenAdUnits, _adIDIndex, true);
    if (result >= 0) _lastAdIndex = result;
    return result;
}

void AppOpenedAd::LoadAppOpenAd(int adIndex, bool reload, Callback onAdRequested, Callback onLoadSuccess,
                                Callback onLoadFail, Callback onAdOpen, Callback onAdClose,
                                Callback onViewSuccess, Callback onViewFail) {
    // A load by index leaves the rotation and _lastAdIndex alone. The unit looks after itself: it
    // retries failed loads (the true below), and `reload` decides whether it loads again after a
    // failed show.
    if (adIndex >= 0) {
        if (!ValidIndex(adIndex)) return;
        Ctx().log->Info("Loading App Open Ad at Index : " + UnitText(adIndex));
        _appOpenAdUnits[adIndex]._reloadedByComponent = false;
        UnitLoad(adIndex, true, reload, std::move(onAdRequested), std::move(onLoadSuccess),
                 std::move(onLoadFail), std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
                 std::move(onViewFail));
        return;
    }
    if (_appOpenAdUnits.empty()) return;
    _adIDIndex = AdMobShared::WrapIndex(_adIDIndex, static_cast<int>(_appOpenAdUnits.size()));
    Ctx().log->Info("Loading App Open Ad at Index : " + UnitText(_adIDIndex));
    // A provisional value: AdIDIndex overwrites it with the unit it picks, so the cursor's
    // position remains only when no unit takes part.
    _lastAdIndex = _adIDIndex;
    const int chosen = AdIDIndex();
    if (chosen < 0) return;
    // The component reload is attached whatever `reload` says: an automatic load always moves on.
    const engine::Ref<AppOpenedAd> self(this);
    // This captures the caller's own callbacks, not the chained ones built below. Passing the
    // chained ones would add another layer at each reload, and one close would then start several
    // loads.
    Callback componentReload = [self, onAdRequested, onLoadSuccess, onLoadFail, onAdOpen, onAdClose,
                                onViewSuccess, onViewFail] {
        if (self)
            self->LoadAppOpenAd(-1, true, onAdRequested, onLoadSuccess, onLoadFail, onAdOpen, onAdClose,
                                onViewSuccess, onViewFail);
    };
    // The back-off for automatic loads counts in the component, not in the unit, because the next
    // attempt may go to a different unit. The count therefore keeps growing across units until a
    // load succeeds or the requests are reset.
    Callback componentRetry = [self, componentReload] {
        if (!self) return;
        AdMobShared::ScheduleRetry(self->_adRequestsSent, self->_adReloadRoutine, componentReload, [self] {
            if (self) self->ResetReloadRequests();
        });
    };
    // Both unit reload flags are off, since the chains do that work: a failed load waits and
    // retries, while a close or a failed show loads the next unit without back-off. Turning a flag
    // on here would start a second load beside the component's.
    UnitLoad(chosen, false, false, onAdRequested,
             Chain(onLoadSuccess,
                   [self] {
                       if (self) self->ResetReloadRequests();
                   }),
             Chain(onLoadFail, componentRetry), onAdOpen, Chain(onAdClose, componentReload), onViewSuccess,
             Chain(onViewFail, componentReload));
    // OnClosed reads this to leave the reload to the stored close chain. UnitReload does not
    // change it, which is right because it stores the same chains again.
    if (ValidIndex(chosen)) _appOpenAdUnits[chosen]._reloadedByComponent = true;
}

void AppOpenedAd::LoadAppOpenAdAuto() { LoadAppOpenAd(-1, true); }
// The false covers only failed shows; the unit still retries failed loads and still reloads after
// a close.
void AppOpenedAd::LoadAppOpenAdAtIndex(int adIndex) { LoadAppOpenAd(adIndex, false); }

void AppOpenedAd::ShowAppOpenAd(int adIndex, Callback onShow, Callback onAdNotAvailable, Callback onViewFail,
                                Callback onAdOpen, Callback onAdClose) {
    int taken = adIndex == -1 ? _lastAdIndex : adIndex;
    // Unit 0 wins even over an explicit index: asked for unit 2, this shows unit 0 if that one is
    // ready and unit 2 otherwise.
    if (ValidIndex(0) && UnitIsAdAvailable(0)) taken = 0;
    if (!ValidIndex(taken)) {
        // No such unit: nothing can be shown, and the caller hears so.
        Ctx().log->Warning("App Open Ad Not Ready");
        if (onAdNotAvailable) onAdNotAvailable();
        return;
    }
    Ctx().log->Info("Showing App Open ad at index : " + UnitText(taken));
    UnitShow(taken, std::move(onShow), std::move(onAdNotAvailable), std::move(onViewFail),
             std::move(onAdOpen), std::move(onAdClose));
}

// The index check must come first, because UnitIsAdAvailable reads the list unchecked.
bool AppOpenedAd::IsAdAvailable(int adIndex) const {
    const int i = adIndex == -1 ? _lastAdIndex : adIndex;
    return ValidIndex(i) && UnitIsAdAvailable(i);
}

// The component's own retry is reset whichever unit is named. With stopReloading false, a waiting
// retry or refresh stays alive and will load an ad again after the destroy.
void AppOpenedAd::DestroyAppOpenAd(int adIndex, bool stopReloading) {
    if (stopReloading) ResetReloadRequests();
    if (adIndex == -1) {
        for (int i = 0; i < static_cast<int>(_appOpenAdUnits.size()); ++i) UnitDestroy(i, stopReloading);
    } else if (ValidIndex(adIndex)) {
        UnitDestroy(adIndex, stopReloading);
    }
}

// The count drops at once, but the routine stops only when the dispatched work runs. A routine
// meant to survive must therefore be started by work queued after this call.
void AppOpenedAd::ResetReloadRequests() {
    _adRequestsSent = 0;
    AdMobShared::DispatchStop(
        [self = engine::Ref<AppOpenedAd>(this)] { return self ? &self->_adReloadRoutine : nullptr; });
}

bool AppOpenedAd::UnitIsAdAvailable(int i) const {
    const auto& ad = _appOpenAdUnits[i]._appOpenAd;
    return ad && ad->CanShowAd() && !UnitIsStale(i);
}

// An ad loaded at 1000 s counts as stale from 15400 s on, the boundary included.
bool AppOpenedAd::UnitIsStale(int i) const {
    return Ctx().time->RealtimeExact() - _appOpenAdUnits[i]._loadedRealtime >= kRefreshSeconds;
}

void AppOpenedAd::UnitLoad(int i, bool reloadOnLoadFail, bool reloadAfterCompletion, Callback onAdRequested,
                           Callback onLoadSuccess, Callback onLoadFail, Callback onAdOpen, Callback onAdClose,
                           Callback onViewSuccess, Callback onViewFail) {
    if (!ValidIndex(i)) return;
    AppOpenAdUnit& unit = _appOpenAdUnits[i];
    // The old ad goes before the new one is requested, so the unit has nothing to show until the
    // load succeeds.
    AdMobShared::DestroyAd(unit._appOpenAd);
    // The settings are stored before the manager and client are checked, so a later UnitReload can
    // repeat this load even if it stops early here.
    unit._reloadOnLoadFail = reloadOnLoadFail;
    unit._reloadAfterCompletion = reloadAfterCompletion;
    // Copied, not moved like the others, because the request below needs the callback as well.
    unit._onAdRequested = onAdRequested;
    unit._onLoadSuccess = std::move(onLoadSuccess);
    unit._onLoadFail = std::move(onLoadFail);
    unit._onAdOpen = std::move(onAdOpen);
    unit._onAdClose = std::move(onAdClose);
    unit._onViewSuccess = std::move(onViewSuccess);
    unit._onViewFail = std::move(onViewFail);
    AdManager* manager = AdManager::Main.Get();
    if (!manager) return;
    const std::string id = manager->IsDevelopmentBuild() ? std::string(TEST_AD_ID) : unit.AdUnitID;
    const platform::gma::AdRequest request = manager->GenerateAdRequest(
        false, Chain(std::move(onAdRequested), Hub(&AdManager::AdEvents::OnAdRequested)));
    platform::gma::AdsClient* client = manager->Client();
    if (!client) {
        Ctx().log->Warning("Error Loading App Open Ad : no ads client");
        return;
    }
    const engine::Ref<AppOpenedAd> self(this);
    client->LoadAppOpenAd(id, request,
                          [self, i](std::shared_ptr<platform::gma::FullScreenAd> ad,
                                    std::optional<platform::gma::AdError> error) {
                              // The result can arrive after the component is gone or the list has
                              // shrunk. No unit can own the ad then, so it is destroyed here.
                              if (!self || !self->ValidIndex(i)) {
                                  if (ad) ad->Destroy();
                                  return;
                              }
                              if (ad) {
                                  self->OnLoaded(i, std::move(ad));
                              } else {
                                  self->OnLoadFailed(i, error ? &*error : nullptr);
                              }
                          });
}

void AppOpenedAd::OnLoadFailed(int i, const platform::gma::AdError* error) {
    AppOpenAdUnit& unit = _appOpenAdUnits[i];
    Ctx().log->Warning("Error Loading App Open Ad : " + (error ? error->ToString() : std::string()));
    // A unit loaded by index retries itself. An automatic load takes the other branch, and its
    // retry comes from the stored fail chain in the broadcast below.
    if (unit._reloadOnLoadFail) {
        const engine::Ref<AppOpenedAd> self(this);
        AdMobShared::Dispatch([self, i] {
            if (self) self->UnitRetry(i);
        });
    } else {
        UnitResetReloadRequests(i);
    }
    AdMobShared::Broadcast(Chain(unit._onLoadFail, Hub(&AdManager::AdEvents::OnAdLoadFail)));
}

void AppOpenedAd::OnLoaded(int i, std::shared_ptr<platform::gma::FullScreenAd> ad) {
    AppOpenAdUnit& unit = _appOpenAdUnits[i];
    Ctx().log->Info("App Open Ad Loaded : " + ad->GetResponseInfo().ToString());
    // A load that finishes after a newer one replaced the ad: the older ad is let go properly.
    if (unit._appOpenAd && unit._appOpenAd != ad) unit._appOpenAd->Destroy();
    unit._appOpenAd = std::move(ad);
    // Staleness is measured from the arrival of the ad, not from the request.
    unit._loadedRealtime = Ctx().time->RealtimeExact();
    UnitResetReloadRequests(i);
    AdMobShared::Broadcast(Chain(unit._onLoadSuccess, Hub(&AdManager::AdEvents::OnAdLoadSuccess)));
    // The 4-hour refresh, on real time; queued after the reset above, so the reset stops the old
    // routine only.
    const engine::Ref<AppOpenedAd> self(this);
    AdMobShared::Dispatch([self, i] {
        AdManager* manager = AdManager::Main.Get();
        if (!self || !manager || !self->ValidIndex(i)) return;
        auto [reload, reset] = AdMobShared::UnitReloadSteps(self.Get(), i);
        auto& routine = self->_appOpenAdUnits[i]._adReloadRoutine;
        // The retry and the refresh share this one handle, so a unit never has both waiting.
        // Stopping it first also covers two loads that finished close together and each queued a
        // refresh.
        manager->StopReloading(routine);
        routine = manager->ReloadAdRealtime(kRefreshSeconds, std::move(reload), std::move(reset));
    });
}

// The delayed reload repeats the stored settings, so another failure leads back here with a higher
// count and that count's delay. A successful load or a reset ends the cycle.
void AppOpenedAd::UnitRetry(int i) {
    if (!ValidIndex(i)) return;
    AppOpenAdUnit& unit = _appOpenAdUnits[i];
    auto [reload, reset] = AdMobShared::UnitReloadSteps(this, i);
    AdMobShared::ScheduleRetry(unit._adRequestsSent, unit._adReloadRoutine, std::move(reload),
                               std::move(reset));
}

// Callers must have checked the index. UnitLoad takes its callbacks by value, so it works on
// copies and can safely overwrite the fields they came from.
void AppOpenedAd::UnitReload(int i) {
    AppOpenAdUnit& unit = _appOpenAdUnits[i];
    UnitLoad(i, unit._reloadOnLoadFail, unit._reloadAfterCompletion, unit._onAdRequested, unit._onLoadSuccess,
             unit._onLoadFail, unit._onAdOpen, unit._onAdClose, unit._onViewSuccess, unit._onViewFail);
}

// Used after a failed show. Automatic loads have the flag off and reload through their stored
// view-fail chain instead. Dispatching lets the ad's failure handler finish before UnitLoad
// destroys that ad.
void AppOpenedAd::UnitCheckAndPerformReload(int i) {
    if (!_appOpenAdUnits[i]._reloadAfterCompletion) return;
    const engine::Ref<AppOpenedAd> self(this);
    AdMobShared::Dispatch([self, i] {
        if (self && self->ValidIndex(i)) self->UnitReload(i);
    });
}

void AppOpenedAd::UnitShow(int i, Callback onShow, Callback onAdNotAvailable, Callback onViewFail,
                           Callback onAdOpen, Callback onAdClose) {
    if (!UnitIsAdAvailable(i)) {
        Ctx().log->Warning("App Open Ad Not Ready");
        if (onAdNotAvailable) onAdNotAvailable();
        return;
    }
    // A refusal by the arbiter ends the show without running any of the callbacks;
    // onAdNotAvailable stands only for a missing, unshowable or stale ad.
    if (!FullScreenArbiter::CanShow(Ctx(), AD_TYPE::ADMOB, FullScreenFormat::AppOpen)) return;
    // This local reference keeps the ad object alive until Show returns, even if onShow makes the
    // unit let go of it.
    std::shared_ptr<platform::gma::FullScreenAd> ad = _appOpenAdUnits[i]._appOpenAd;
    const engine::Ref<AppOpenedAd> self(this);
    ad->OnAdFullScreenContentFailed.Add([self, i, onViewFail](const platform::gma::AdError& error) {
        if (self && self->ValidIndex(i)) self->OnShowFailed(i, error, onViewFail);
    });
    ad->OnAdFullScreenContentOpened.Add([self, i, onAdOpen] {
        if (self && self->ValidIndex(i)) self->OnOpened(i, onAdOpen);
    });
    ad->OnAdFullScreenContentClosed.Add([self, i, onAdClose] {
        if (self && self->ValidIndex(i)) self->OnClosed(i, onAdClose);
    });
    ad->OnAdImpressionRecorded.Add([self, i] {
        if (!self || !self->ValidIndex(i)) return;
        self->Ctx().log->Info("App open ad recorded an impression.");
        AdMobShared::Broadcast(
            Chain(self->_appOpenAdUnits[i]._onViewSuccess, Hub(&AdManager::AdEvents::OnAdViewSuccess)));
    });
    // The handler is stored in the ad itself, so a strong pointer would form a cycle and keep the
    // ad alive. If the ad is already gone, the revenue is still reported, with empty unit and
    // mediation names.
    const std::weak_ptr<platform::gma::FullScreenAd> weakAd = ad;
    ad->OnAdPaid.Add([self, weakAd](const platform::gma::AdValue& value) {
        if (!self) return;
        const auto paidAd = weakAd.lock();
        AdMobShared::ReportRevenue(
            self->Ctx(), paidAd ? paidAd->GetAdUnitID() : std::string(), "AppOpen", value,
            paidAd ? paidAd->GetResponseInfo().GetMediationAdapterClassName() : std::string());
    });
    Ctx().log->Info("Showing App Open Admob");
    // Marked active before onShow and Show run, so the state is already set when the ad's first
    // event arrives.
    SetActive(Ctx(), true);
    if (onShow) onShow();
    ad->Show();
}

// The caller's onViewFail runs now, while the stored one waits for the next frame. The active
// state is cleared last, after the reload has been queued.
void AppOpenedAd::OnShowFailed(int i, const platform::gma::AdError& error, const Callback& onViewFail) {
    Ctx().log->Warning("App open ad failed to open full screen content with error : " + error.ToString());
    AdMobShared::Broadcast(Chain(_appOpenAdUnits[i]._onViewFail, Hub(&AdManager::AdEvents::OnAdViewFail)));
    if (onViewFail) onViewFail();
    UnitCheckAndPerformReload(i);
    SetActive(Ctx(), false);
}

void AppOpenedAd::OnOpened(int i, const Callback& onAdOpen) {
    Ctx().log->Info("App open ad opened.");
    AdMobShared::Broadcast(Chain(_appOpenAdUnits[i]._onAdOpen, Hub(&AdManager::AdEvents::OnAdOpen)));
    if (onAdOpen) onAdOpen();
}

// For an automatic load, the broadcast carries the component's reload, which picks the next unit.
// The reload below ignores _reloadAfterCompletion, so a unit loaded with that flag off also gets a
// new ad after a close.
void AppOpenedAd::OnClosed(int i, const Callback& onAdClose) {
    Ctx().log->Info("admob App open ad closed.");
    AdMobShared::Broadcast(Chain(_appOpenAdUnits[i]._onAdClose, Hub(&AdManager::AdEvents::OnAdClose)));
    // One reload per close: an automatic load's stored close chain reloads through the
    // component; any other unit reloads itself here, at once.
    if (!_appOpenAdUnits[i]._reloadedByComponent) UnitReload(i);
    if (onAdClose) onAdClose();
    // The banners come back (the facade shows again exactly what it put away for this ad).
    SetActive(Ctx(), false);
}

void AppOpenedAd::UnitDestroy(int i, bool stopReloading) {
    AdMobShared::DestroyAd(_appOpenAdUnits[i]._appOpenAd);
    if (stopReloading) UnitResetReloadRequests(i);
}

// The work looks the unit up again when it runs; a pointer taken now could dangle if the list were
// resized in between.
void AppOpenedAd::UnitResetReloadRequests(int i) {
    if (!ValidIndex(i)) return;
    _appOpenAdUnits[i]._adRequestsSent = 0;
    AdMobShared::DispatchStop([self = engine::Ref<AppOpenedAd>(this), i]() -> engine::RoutineHandle* {
        return self && self->ValidIndex(i) ? &self->_appOpenAdUnits[i]._adReloadRoutine : nullptr;
    });
}

bool AppOpenAdUnit::IsAdAvailable() const { return _appOpenAd && _appOpenAd->CanShowAd(); }
// Goes straight to this unit, so the rotation and _lastAdIndex do not move.
void AppOpenAdUnit::LoadAppOpenAd(bool reloadOnLoadFail, bool reloadAfterCompletion, Callback onAdRequested,
                                  Callback onLoadSuccess, Callback onLoadFail, Callback onAdOpen,
                                  Callback onAdClose, Callback onViewSuccess, Callback onViewFail) {
    if (owner_)
        owner_->UnitLoad(index_, reloadOnLoadFail, reloadAfterCompletion, std::move(onAdRequested),
                         std::move(onLoadSuccess), std::move(onLoadFail), std::move(onAdOpen),
                         std::move(onAdClose), std::move(onViewSuccess), std::move(onViewFail));
}
// Shows this very unit; the preference for unit 0 applies only to shows made through the
// component.
void AppOpenAdUnit::ShowAppOpenAd(Callback onShow, Callback onAdNotAvailable, Callback onViewFail,
                                  Callback onAdOpen, Callback onAdClose) {
    if (owner_)
        owner_->UnitShow(index_, std::move(onShow), std::move(onAdNotAvailable), std::move(onViewFail),
                         std::move(onAdOpen), std::move(onAdClose));
}
void AppOpenAdUnit::DestroyAppOpenAd(bool stopReloading) {
    if (owner_) owner_->UnitDestroy(index_, stopReloading);
}

}  // namespace KalvorSdk::AdMob
