/*
 * Loads, shows, moves and destroys the AdMob banners listed in _bannerAdUnits. Loads go through
 * UnitLoad, which replaces the unit's view, hooks its events and sends the request; OnLoaded or
 * OnLoadFailed then updates the unit and broadcasts the result. Two retry loops exist: automatic
 * loads use the component's count and choose a unit afresh, while loads by index use the unit's
 * count and stay on that unit. Events and retries find their unit by index, so the list must keep
 * its order once Awake has bound it.
 */
#include "monetization/admob/BannerAd.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "monetization/admob/AdMobShared.h"
#include "platform/gma/AdsClient.h"

namespace KalvorSdk::AdMob {

using platform::gma::AdSize;

namespace {

Callback Hub(engine::SceneEvent AdManager::AdEvents::*event) {
    return AdManager::Fire(&AdManager::BannerAdEvents, event);
}

}  // namespace

void BannerAd::Awake() { AdMobShared::BindUnits(_bannerAdUnits, this); }

// Indexes the list without a check: callers wrap or validate the index first.
std::string BannerAd::UnitText(int i) const { return AdMobShared::UnitText(i, _bannerAdUnits[i].AdUnitID); }

int BannerAd::AdIDIndex() {
    // The cursor is left on the unit after the result, excluded or not.
    return AdMobShared::NextAutoplayUnit(_bannerAdUnits, _adIDIndex, false);
}

void BannerAd::LoadBannerAd(int adIndex, Callback onAdRequested, Callback onLoadSuccess, Callback onLoadFail,
                            Callback onViewSuccess) {
    if (adIndex == -1) {
        if (_bannerAdUnits.empty()) return;
        // The cursor must be in range before UnitText reads the list with it, and the log line
        // must come before AdIDIndex, which moves the cursor on.
        _adIDIndex = AdMobShared::WrapIndex(_adIDIndex, static_cast<int>(_bannerAdUnits.size()));
        Ctx().log->Info("Loading Banner Ad at Index : " + UnitText(_adIDIndex));
        const int chosen = AdIDIndex();
        if (chosen < 0) return;
        const engine::Ref<BannerAd> self(this);
        // The unit's own reload flag is off because the retry belongs to the component here. With
        // units 0 and 1 both taking part and the cursor at 0, this loads unit 0 and leaves the
        // cursor on 1; if that load fails, the retry comes back through LoadBannerAd(-1) and loads
        // unit 1.
        UnitLoad(chosen, false, false, onAdRequested,
                 Chain(onLoadSuccess,
                       [self] {
                           if (self) self->ResetReloadRequests();
                       }),
                 Chain(onLoadFail,
                       [self, onAdRequested, onLoadSuccess, onLoadFail, onViewSuccess] {
                           // Hands on the caller's callbacks, not the chained ones: LoadBannerAd
                           // adds the reset and retry steps itself, so chained ones would pile up
                           // and schedule several retries for one failure.
                           if (self)
                               self->ComponentRetry(onAdRequested, onLoadSuccess, onLoadFail, onViewSuccess);
                       }),
                 onViewSuccess);
        return;
    }
    if (!ValidIndex(adIndex)) return;
    Ctx().log->Info("Loading Banner Ad at Index : " + UnitText(adIndex));
    // With reload on, a failure is retried by the unit itself at this same index; the rotation
    // cursor is not touched.
    UnitLoad(adIndex, true, false, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail),
             std::move(onViewSuccess));
}

void BannerAd::CollapsibleBannerAd(int adIndex, Callback onAdRequested, Callback onLoadSuccess,
                                   Callback onLoadFail, Callback onViewSuccess) {
    // There is no automatic choice here: -1 fails the check and the request is dropped without a
    // callback.
    if (!ValidIndex(adIndex)) return;
    Ctx().log->Info("Loading Banner Ad at Index : " + UnitText(adIndex));
    UnitLoad(adIndex, false, true, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail),
             std::move(onViewSuccess));
}

void BannerAd::LoadBannerAdAuto() { LoadBannerAd(-1); }
void BannerAd::LoadBannerAdAtIndex(int adIndex) { LoadBannerAd(adIndex); }
void BannerAd::LoadCollapsibleBannerAd(int adIndex) { CollapsibleBannerAd(adIndex); }

template <class Each>
void BannerAd::ForUnits(int adIndex, Each each) {
    if (adIndex == -1) {
        for (int i = 0; i < static_cast<int>(_bannerAdUnits.size()); ++i) each(i);
    } else if (ValidIndex(adIndex)) {
        each(adIndex);
    }
}

void BannerAd::ToggleBannerAd(int adIndex, bool show) {
    ForUnits(adIndex, [&](int i) { _bannerAdUnits[i].ToggleBannerAd(show); });
}

bool BannerAd::CanShowBannerAd(int adIndex) const {
    if (adIndex == -1) {
        for (const auto& unit : _bannerAdUnits)
            if (unit.CanShowBannerAd()) return true;
        return false;
    }
    return ValidIndex(adIndex) && _bannerAdUnits[adIndex].CanShowBannerAd();
}

void BannerAd::SetBannerAdPosition(int adIndex, platform::gma::AdPosition adPosition) {
    ForUnits(adIndex, [&](int i) { _bannerAdUnits[i].SetBannerAdPosition(adPosition); });
}

void BannerAd::DestroyBannerAd(int adIndex, bool stopReloading) {
    // The component's retry is stopped even when one unit is named, since that retry is not tied
    // to a unit.
    if (stopReloading) ResetReloadRequests();
    ForUnits(adIndex, [&](int i) { UnitDestroy(i, stopReloading); });
}

void BannerAd::ResetReloadRequests() {
    _adRequestsSent = 0;
    AdMobShared::DispatchStop(
        [self = engine::Ref<BannerAd>(this)] { return self ? &self->_adReloadRoutine : nullptr; });
}

void BannerAd::ComponentRetry(Callback onAdRequested, Callback onLoadSuccess, Callback onLoadFail,
                              Callback onViewSuccess) {
    const engine::Ref<BannerAd> self(this);
    AdMobShared::ScheduleRetry(
        _adRequestsSent, _adReloadRoutine,
        [self, onAdRequested, onLoadSuccess, onLoadFail, onViewSuccess] {
            if (self) self->LoadBannerAd(-1, onAdRequested, onLoadSuccess, onLoadFail, onViewSuccess);
        },
        [self] {
            if (self) self->ResetReloadRequests();
        });
}

void BannerAd::UnitLoad(int i, bool reload, bool collapsible, Callback onAdRequested, Callback onLoadSuccess,
                        Callback onLoadFail, Callback onViewSuccess) {
    if (!ValidIndex(i)) return;
    BannerAdUnit& unit = _bannerAdUnits[i];
    // The old view goes before the manager and client checks, so a load that stops there leaves
    // the unit empty. _showRequested is left alone, which lets the new view follow the last show
    // or hide request.
    AdMobShared::DestroyAd(unit._bannerView);
    unit.isBannerLoaded = false;
    AdManager* manager = AdManager::Main.Get();
    if (!manager) return;
    platform::gma::AdsClient* client = manager->Client();
    if (!client) {
        Ctx().log->Warning("Banner ad Failed to Load. no ads client");
        return;
    }
    const std::string id = manager->IsDevelopmentBuild() ? std::string(TEST_AD_ID) : unit.AdUnitID;
    AdSize size = AdSize::Banner();
    switch (unit._bannerType) {
        case BannerType::Adaptive:
            size = client->GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(client->ScreenWidth());
            break;
        case BannerType::Rectangle:
            size = AdSize::MediumRectangle();
            break;
        default:
            break;
    }
    std::shared_ptr<platform::gma::BannerView> view = client->CreateBannerView(id, size, unit._adPosition);
    unit._bannerView = view;
    const engine::Ref<BannerAd> self(this);
    // The view holds these handlers, so a shared pointer captured in them would keep the view
    // alive through itself. The handlers lock the weak one when they run and may get null.
    const std::weak_ptr<platform::gma::BannerView> weakView = view;
    view->OnBannerAdLoaded.Add([self, i, weakView, onLoadSuccess] {
        if (self && self->ValidIndex(i)) self->OnLoaded(i, weakView.lock(), onLoadSuccess);
    });
    view->OnBannerAdLoadFailed.Add([self, i, reload, collapsible, onAdRequested, onLoadSuccess, onLoadFail,
                                    onViewSuccess](const platform::gma::AdError& error) {
        if (self && self->ValidIndex(i))
            self->OnLoadFailed(i, error, reload, collapsible, onAdRequested, onLoadSuccess, onLoadFail,
                               onViewSuccess);
    });
    view->OnAdImpressionRecorded.Add([self, onViewSuccess] {
        if (!self) return;
        self->Ctx().log->Info("Banner ad recorded an impression.");
        AdMobShared::Broadcast(Chain(onViewSuccess, Hub(&AdManager::AdEvents::OnAdViewSuccess)));
    });
    view->OnAdPaid.Add([self, weakView](const platform::gma::AdValue& value) {
        if (self) self->OnPaid(weakView.lock(), value);
    });
    // Comes last, so that the handlers are in place before the view can report a result.
    view->LoadAd(manager->GenerateAdRequest(collapsible,
                                            Chain(onAdRequested, Hub(&AdManager::AdEvents::OnAdRequested))));
}

void BannerAd::OnLoaded(int i, const std::shared_ptr<platform::gma::BannerView>& view,
                        const Callback& onLoadSuccess) {
    Ctx().log->Info("Banner ad Loaded.");
    UnitResetReloadRequests(i);
    // Broadcast callbacks run on the next frame, by which time the loaded flag and the visibility
    // below are set.
    AdMobShared::Broadcast(Chain(onLoadSuccess, Hub(&AdManager::AdEvents::OnAdLoadSuccess)));
    _bannerAdUnits[i].isBannerLoaded = true;
    // A freshly loaded banner stays hidden until ToggleBannerAd shows it, unless the facade asked
    // for it before it loaded (or it refreshed while shown).
    if (!view) return;
    if (_bannerAdUnits[i]._showRequested) {
        view->Show();
    } else {
        view->Hide();
    }
}

void BannerAd::OnLoadFailed(int i, const platform::gma::AdError& error, bool reload, bool collapsible,
                            const Callback& onAdRequested, const Callback& onLoadSuccess,
                            const Callback& onLoadFail, const Callback& onViewSuccess) {
    Ctx().log->Warning("Banner ad Failed to Load. " + error.ToString());
    // A failed collapsible load leaves the unit's retry count and any pending retry as they are;
    // other loads either schedule a retry or clear both.
    if (!collapsible) {
        if (reload) {
            const engine::Ref<BannerAd> self(this);
            AdMobShared::Dispatch([self, i, reload, onAdRequested, onLoadSuccess, onLoadFail, onViewSuccess] {
                if (self) self->UnitRetry(i, reload, onAdRequested, onLoadSuccess, onLoadFail, onViewSuccess);
            });
        } else {
            UnitResetReloadRequests(i);
        }
    }
    _bannerAdUnits[i].isBannerLoaded = false;
    // For an automatic load, onLoadFail already carries the ComponentRetry step, so this broadcast
    // is what starts the component's retry.
    AdMobShared::Broadcast(Chain(onLoadFail, Hub(&AdManager::AdEvents::OnAdLoadFail)));
}

void BannerAd::UnitRetry(int i, bool reload, Callback onAdRequested, Callback onLoadSuccess,
                         Callback onLoadFail, Callback onViewSuccess) {
    if (!ValidIndex(i)) return;
    BannerAdUnit& unit = _bannerAdUnits[i];
    const engine::Ref<BannerAd> self(this);
    AdMobShared::ScheduleRetry(
        unit._adRequestsSent, unit._adReloadRoutine,
        [self, i, reload, onAdRequested, onLoadSuccess, onLoadFail, onViewSuccess] {
            if (self)
                self->UnitLoad(i, reload, false, onAdRequested, onLoadSuccess, onLoadFail, onViewSuccess);
        },
        [self, i] {
            if (self) self->UnitResetReloadRequests(i);
        });
}

void BannerAd::OnPaid(const std::shared_ptr<platform::gma::BannerView>& view,
                      const platform::gma::AdValue& value) {
    // The view may be gone when the payment event is handled; the revenue is then still reported,
    // with an empty unit id and adapter name.
    AdMobShared::ReportRevenue(Ctx(), view ? view->GetAdUnitID() : std::string(), "Banner", value,
                               view ? view->GetResponseInfo().GetMediationAdapterClassName() : std::string());
}

void BannerAd::UnitDestroy(int i, bool stopReloading) {
    // Needs a valid index: ForUnits checks it, and unit records pass the one they were bound with.
    BannerAdUnit& unit = _bannerAdUnits[i];
    // A unit without a view is skipped; a pending retry of its own keeps running.
    if (!unit._bannerView) return;
    unit._bannerView->Destroy();
    unit._bannerView.reset();
    unit.isBannerLoaded = false;
    // Unlike UnitLoad, a destroy forgets the show request, so a banner loaded later starts hidden
    // until ToggleBannerAd asks again.
    unit._showRequested = false;
    if (stopReloading) UnitResetReloadRequests(i);
}

void BannerAd::UnitResetReloadRequests(int i) {
    if (!ValidIndex(i)) return;
    _bannerAdUnits[i]._adRequestsSent = 0;
    // The component and index are checked when the stop runs, and the address is taken only then:
    // a pointer kept from now would dangle if the list moved its elements.
    AdMobShared::DispatchStop([self = engine::Ref<BannerAd>(this), i]() -> engine::RoutineHandle* {
        return self && self->ValidIndex(i) ? &self->_bannerAdUnits[i]._adReloadRoutine : nullptr;
    });
}

void BannerAdUnit::LoadBannerAd(bool reload, bool collapsible, Callback onAdRequested, Callback onLoadSuccess,
                                Callback onLoadFail, Callback onViewSuccess) {
    if (owner_)
        owner_->UnitLoad(index_, reload, collapsible, std::move(onAdRequested), std::move(onLoadSuccess),
                         std::move(onLoadFail), std::move(onViewSuccess));
}

void BannerAdUnit::ToggleBannerAd(bool show) {
    // Stored before the view check so that an early request counts: ToggleBannerAd(true) with no
    // view only sets this flag, and OnLoaded later reads it and calls Show.
    _showRequested = show;
    if (!_bannerView) return;
    if (show) {
        _bannerView->Show();
    } else {
        _bannerView->Hide();
    }
}

void BannerAdUnit::SetBannerAdPosition(platform::gma::AdPosition adPosition) {
    // _adPosition is not written, so the move lasts as long as this view; UnitLoad builds the next
    // one at the configured position.
    if (_bannerView) _bannerView->SetPosition(adPosition);
}

void BannerAdUnit::DestroyBannerAd(bool stopReloading) {
    // Stops the unit's own retry at most; a pending automatic retry of the component goes on and
    // may load this unit again.
    if (owner_) owner_->UnitDestroy(index_, stopReloading);
}

}  // namespace KalvorSdk::AdMob
