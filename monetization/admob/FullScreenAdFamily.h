#pragma once
// The shared implementation of the AdMob full-screen units (interstitial, rewarded, rewarded
// interstitial). The three components behave alike; each states its differences in a traits
// record (texts, sample unit id, event hub, activity flag, and the points where it departs)
// and names its own fields and operations around this code. Their unit records, and the
// app-open ad's, share FullScreenAdUnit.
//
// Callbacks and hub events go through AdManager::Main->BroadcastAdResult (next frame);
// retries, resets and reloads after completion go through the main-thread dispatcher.
// Handlers given to the ads client hold the component weakly and find their unit by index,
// so an event that arrives after the component is gone does nothing.

#include "engine/core/Component.h"
#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "monetization/admob/AdManager.h"
#include "monetization/admob/AdMobShared.h"
#include "monetization/core/FullScreenArbiter.h"
#include "platform/gma/AdsClient.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace KalvorSdk::AdMob {

// The fields every full-screen unit record has, in declared order (the loaded-ad field,
// named per format, is in the record itself).
struct FullScreenAdUnitFields {
    std::string AdUnitID;
    bool ExcludeFromAutoplay = false;
    Callback _onAdRequested;
    Callback _onLoadSuccess;
    Callback _onLoadFail;
};

struct FullScreenAdUnitState {
    engine::RoutineHandle _adReloadRoutine;
    int _adRequestsSent = 0;
    bool _reloadOnLoadFail = false;
    bool _reloadAfterCompletion = false;
};

// A full-screen unit record: the two field records, and the operations that read the same for
// every format, forwarded to the owning component. The record adds its loaded-ad field and its
// format-named operations.
template <class Owner>
struct FullScreenAdUnit : FullScreenAdUnitFields, FullScreenAdUnitState, AdMobUnitLink<Owner> {
    // Loads again with the remembered flag and callbacks.
    void Reload() {
        if (this->owner_) this->owner_->UnitReload(this->index_);
    }
    // Reloads (through the dispatcher) when the last show asked for it.
    void CheckAndPerformReload() {
        if (this->owner_) this->owner_->UnitCheckAndPerformReload(this->index_);
    }
};

// The unit record of the interstitial, rewarded and rewarded-interstitial components: what their
// records do alike. `Unit` provides `Ad()`, its format-named loaded-ad field, and names its load,
// show and destroy operations after its format over LoadUnit, ShowUnit and DestroyUnit.
template <class Owner, class Unit>
struct FullScreenFamilyUnit : FullScreenAdUnit<Owner> {
    // Holds an ad that the ads client can show now.
    bool IsAdAvailable() const {
        const auto& ad = const_cast<Unit&>(static_cast<const Unit&>(*this)).Ad();
        return ad && ad->CanShowAd();
    }

protected:
    void LoadUnit(bool reload, Callback onAdRequested, Callback onLoadSuccess, Callback onLoadFail) {
        if (this->owner_)
            this->owner_->UnitLoad(this->index_, reload, std::move(onAdRequested), std::move(onLoadSuccess),
                                   std::move(onLoadFail));
    }
    // `forceReload` is the interstitial's alone; the rewarded formats pass false.
    void ShowUnit(bool reload, bool forceReload, Callback onAdOpen, Callback onAdClose,
                  Callback onViewSuccess, Callback onViewFail, Callback onRewardGranted) {
        if (this->owner_)
            this->owner_->UnitShow(this->index_, reload, forceReload, std::move(onAdOpen),
                                   std::move(onAdClose), std::move(onViewSuccess), std::move(onViewFail),
                                   std::move(onRewardGranted));
    }
    void DestroyUnit(bool stopReloading) {
        if (this->owner_) this->owner_->UnitDestroy(this->index_, stopReloading);
    }
};

// Texts and differences of one format.
struct FullScreenAdTraits {
    platform::gma::AdFormat format;
    const char* testAdId;
    AdManager::AdEvents AdManager::*hub;
    bool AdManager::*activeFlag;
    Monetization::FullScreenFormat arbiterFormat;  // how the full-screen arbiter names it
    // Log and warning texts.
    const char* loading;
    const char* alreadyLoaded;
    const char* instantLoading;
    const char* instantShowing;
    const char* componentShowing;
    const char* loadError;
    const char* loaded;  // followed by the response text when `loadedWithResponse`
    bool loadedWithResponse;
    const char* notReady;
    const char* showing;
    const char* opened;
    const char* closed;
    const char* showFailed;
    const char* impression;
    // Departures.
    bool cursorSkipsExcluded;      // automatic choice, step 3
    bool lastIndexEvenIfExcluded;  // loads by index and the already-loaded case
    bool successStopsUnitRoutine;  // success of a unit load runs the full unit reset
    bool forceReload;              // unit show has forceReload (interstitial)
    bool rewarded;                 // show passes a reward callback
    bool adTimerRestart;           // close and show failure restart the level's timed interstitial
    const char* revenueType;       // adType and placement of the revenue report; null: none
};

// `Derived` is the component; it provides `std::vector<Unit>& Units()` and `Traits()`, and names
// its load, show, instant and destroy operations after its format over ComponentLoad,
// ComponentShow, ComponentInstant and ComponentDestroy. `Unit` is a FullScreenFamilyUnit.
template <class Derived, class Unit>
class FullScreenAdFamily : public engine::Component {
public:
    // Engine hooks: the unit records learn their component and index.
    void Awake() override { AdMobShared::BindUnits(Self().Units(), &Self()); }

    // The next automatic load with the callbacks of the last automatic load.
    void Reload() { ComponentReload(); }

    // Component state, in declared order after the unit list.
    int _adIDIndex = 0;
    int _lastAdIndex = 0;
    int _adRequestsSent = 0;
    engine::RoutineHandle _adReloadRoutine;
    Callback _onAdRequested;
    Callback _onLoadSuccess;
    Callback _onLoadFail;

    // Advances the rotation and returns the chosen unit index (-1 when no unit takes part).
    int AdIDIndex() {
        const int result = AdMobShared::NextAutoplayUnit(Self().Units(), _adIDIndex, T().cursorSkipsExcluded);
        if (result >= 0) _lastAdIndex = result;
        return result;
    }

    bool IsAdAvailable(int adIndex) const {
        const int i = adIndex == -1 ? _lastAdIndex : adIndex;
        return ValidIndex(i) && UnitIsAdAvailable(i);
    }

    // The component's retry reset.
    void ResetReloadRequests() {
        _adRequestsSent = 0;
        AdMobShared::DispatchStop([self = Weak()] { return self ? &self->_adReloadRoutine : nullptr; });
    }

protected:
    // Component load; -1 is the automatic choice.
    void ComponentLoad(int adIndex, Callback onAdRequested, Callback onLoadSuccess, Callback onLoadFail) {
        auto& units = Self().Units();
        if (adIndex >= 0) {
            if (!ValidIndex(adIndex)) return OutOfRange(T().loading, adIndex);
            Info(T().loading + UnitText(adIndex));
            const bool takesPart = T().lastIndexEvenIfExcluded || !units[adIndex].ExcludeFromAutoplay;
            if (UnitIsAdAvailable(adIndex)) {
                Info(T().alreadyLoaded + UnitText(adIndex));
                if (takesPart) _lastAdIndex = adIndex;
                return;
            }
            if (takesPart) _lastAdIndex = adIndex;
            UnitLoad(adIndex, true, std::move(onAdRequested), std::move(onLoadSuccess),
                     std::move(onLoadFail));
            return;
        }
        if (units.empty()) return OutOfRange(T().loading, adIndex);
        _adIDIndex = AdMobShared::WrapIndex(_adIDIndex, static_cast<int>(units.size()));
        const int cursor = _adIDIndex;
        Info(T().loading + UnitText(cursor));
        if (UnitIsAdAvailable(cursor)) {
            Info(T().alreadyLoaded + UnitText(cursor));
            if (T().lastIndexEvenIfExcluded || !units[cursor].ExcludeFromAutoplay) _lastAdIndex = cursor;
            return;
        }
        _onAdRequested = onAdRequested;
        _onLoadSuccess = onLoadSuccess;
        _onLoadFail = onLoadFail;
        const int chosen = AdIDIndex();
        if (chosen < 0) return OutOfRange(T().loading, adIndex);
        auto self = Weak();
        UnitLoad(chosen, false, std::move(onAdRequested),
                 Chain(std::move(onLoadSuccess),
                       [self] {
                           if (self) self->ResetReloadRequests();
                       }),
                 Chain(std::move(onLoadFail), [self] {
                     if (self) self->ComponentRetry();
                 }));
    }

    // Reload(): the next automatic load with the remembered callbacks.
    void ComponentReload() { ComponentLoad(-1, _onAdRequested, _onLoadSuccess, _onLoadFail); }

    // Component show; -1 is the last used unit.
    void ComponentShow(int adIndex, bool reload, Callback onAdOpen, Callback onAdClose,
                       Callback onViewSuccess, Callback onViewFail, Callback onRewardGranted) {
        if (adIndex == -1) {
            const int i = _lastAdIndex;
            if (!ValidIndex(i)) return OutOfRange(T().componentShowing, i);
            Info(T().componentShowing + UnitText(i));
            if (reload) {
                auto self = Weak();
                auto componentReload = [self] {
                    if (self) self->ComponentReload();
                };
                onAdClose = Chain(std::move(onAdClose), componentReload);
                onViewFail = Chain(std::move(onViewFail), componentReload);
            }
            UnitShow(i, false, false, std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
                     std::move(onViewFail), std::move(onRewardGranted));
            return;
        }
        if (!ValidIndex(adIndex)) return OutOfRange(T().componentShowing, adIndex);
        Info(T().componentShowing + UnitText(adIndex));
        UnitShow(adIndex, reload, reload, std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
                 std::move(onViewFail), std::move(onRewardGranted));
    }

    // Instant request: load unit `adIndex` and show it once loaded (or at once when it is).
    void ComponentInstant(int adIndex, Callback onAdRequested, Callback onLoadSuccess, Callback onLoadFail,
                          Callback onAdOpen, Callback onAdClose, Callback onViewSuccess, Callback onViewFail,
                          Callback onRewardGranted) {
        if (!ValidIndex(adIndex)) return OutOfRange(T().instantLoading, adIndex);
        auto self = Weak();
        Callback showStep = [self, adIndex, onAdOpen, onAdClose, onViewSuccess, onViewFail, onRewardGranted] {
            if (!self || !self->ValidIndex(adIndex)) return;
            self->Info(self->T().instantShowing + self->UnitText(adIndex));
            self->UnitShow(adIndex, false, false, onAdOpen, onAdClose, onViewSuccess, onViewFail,
                           onRewardGranted);
        };
        if (UnitIsAdAvailable(adIndex)) {
            Info(T().alreadyLoaded + UnitText(adIndex));
            showStep();
            return;
        }
        Info(T().instantLoading + UnitText(adIndex));
        UnitLoad(adIndex, false, std::move(onAdRequested), Chain(std::move(onLoadSuccess), showStep),
                 std::move(onLoadFail));
    }

    // Destroy; -1 is every unit.
    void ComponentDestroy(int adIndex, bool stopReloading) {
        if (stopReloading) ResetReloadRequests();
        const int n = static_cast<int>(Self().Units().size());
        if (adIndex == -1) {
            for (int i = 0; i < n; ++i) UnitDestroy(i, stopReloading);
        } else if (ValidIndex(adIndex)) {
            UnitDestroy(adIndex, stopReloading);
        } else {
            OutOfRange(T().loading, adIndex);
        }
    }

public:
    // Unit operations, by unit index.
    bool UnitIsAdAvailable(int i) const {
        const auto& ad = const_cast<Unit&>(Self().Units()[i]).Ad();
        return ad && ad->CanShowAd();
    }

    void UnitLoad(int i, bool reload, Callback onAdRequested, Callback onLoadSuccess, Callback onLoadFail) {
        Unit& unit = Self().Units()[i];
        AdMobShared::DestroyAd(unit.Ad());
        AdManager* manager = AdManager::Main.Get();
        const std::string id =
            manager && manager->IsDevelopmentBuild() ? std::string(T().testAdId) : unit.AdUnitID;
        unit._onAdRequested = onAdRequested;
        if (!manager) return;
        platform::gma::AdRequest request = manager->GenerateAdRequest(
            false,
            Chain(std::move(onAdRequested), AdManager::Fire(T().hub, &AdManager::AdEvents::OnAdRequested)));
        platform::gma::AdsClient* client = manager->Client();
        if (!client) {
            Ctx().log->Warning(std::string(T().loadError) + "no ads client");
            return;
        }
        auto self = Weak();
        auto onLoaded = [self, i, reload, onLoadSuccess, onLoadFail](
                            std::shared_ptr<platform::gma::FullScreenAd> ad,
                            std::optional<platform::gma::AdError> error) {
            if (!self || !self->ValidIndex(i)) {
                if (ad) ad->Destroy();
                return;
            }
            if (ad) {
                self->OnUnitLoaded(i, std::move(ad), onLoadSuccess);
            } else {
                self->OnUnitLoadFailed(i, reload, error, onLoadFail);
            }
        };
        switch (T().format) {
            case platform::gma::AdFormat::Rewarded:
                client->LoadRewardedAd(id, request, std::move(onLoaded));
                break;
            case platform::gma::AdFormat::RewardedInterstitial:
                client->LoadRewardedInterstitialAd(id, request, std::move(onLoaded));
                break;
            default:
                client->LoadInterstitialAd(id, request, std::move(onLoaded));
                break;
        }
    }

    void UnitReload(int i) {
        Unit& unit = Self().Units()[i];
        UnitLoad(i, unit._reloadOnLoadFail, unit._onAdRequested, unit._onLoadSuccess, unit._onLoadFail);
    }

    void UnitCheckAndPerformReload(int i) {
        if (!Self().Units()[i]._reloadAfterCompletion) return;
        auto self = Weak();
        AdMobShared::Dispatch([self, i] {
            if (self && self->ValidIndex(i)) self->UnitReload(i);
        });
    }

    void UnitResetReloadRequests(int i) {
        Self().Units()[i]._adRequestsSent = 0;
        AdMobShared::DispatchStop([self = Weak(), i]() -> engine::RoutineHandle* {
            return self && self->ValidIndex(i) ? &self->Self().Units()[i]._adReloadRoutine : nullptr;
        });
    }

    void UnitShow(int i, bool reload, bool forceReload, Callback onAdOpen, Callback onAdClose,
                  Callback onViewSuccess, Callback onViewFail, Callback onRewardGranted) {
        Unit& unit = Self().Units()[i];
        if (!UnitIsAdAvailable(i)) {
            Ctx().log->Warning(T().notReady);
            return;
        }
        AdManager* manager = AdManager::Main.Get();
        if (!manager) return;
        if (!Monetization::FullScreenArbiter::CanShow(Ctx(), Monetization::AD_TYPE::ADMOB, T().arbiterFormat))
            return;
        // Written only for a show that goes ahead: a second show of the ad on screen must not
        // change what happens after it closes.
        if (T().forceReload && forceReload) unit._reloadOnLoadFail = true;
        unit._reloadAfterCompletion = reload;
        std::shared_ptr<platform::gma::FullScreenAd> ad = unit.Ad();
        auto self = Weak();
        ad->OnAdFullScreenContentOpened.Add([self, onAdOpen] {
            if (self) self->OnOpened(onAdOpen);
        });
        ad->OnAdFullScreenContentClosed.Add([self, i, onAdClose] {
            if (self) self->OnClosed(i, onAdClose);
        });
        ad->OnAdFullScreenContentFailed.Add([self, i, onViewFail](const platform::gma::AdError& error) {
            if (self) self->OnShowFailed(i, error, onViewFail);
        });
        ad->OnAdImpressionRecorded.Add([self, onViewSuccess] {
            if (self) self->OnImpression(onViewSuccess);
        });
        if (T().revenueType) {
            std::weak_ptr<platform::gma::FullScreenAd> weakAd = ad;
            ad->OnAdPaid.Add([self, weakAd](const platform::gma::AdValue& value) {
                if (self) self->OnPaid(weakAd.lock(), value);
            });
        }
        Info(T().showing);
        manager->*(T().activeFlag) = true;
        Monetization::FullScreenArbiter::Began(Ctx(), Monetization::AD_TYPE::ADMOB, T().arbiterFormat);
        if (T().rewarded) {
            // One reward per show: a network that reports the same reward twice must not pay twice.
            auto granted = std::make_shared<bool>(false);
            ad->Show([self, onRewardGranted, granted](const platform::gma::Reward& reward) {
                if (!self) return;
                if (*granted) {
                    self->Ctx().log->Warning("Reward " + reward.Type + " already granted for this ad");
                    return;
                }
                *granted = true;
                self->OnReward(reward, onRewardGranted);
            });
        } else {
            ad->Show();
        }
    }

    void UnitDestroy(int i, bool stopReloading) {
        AdMobShared::DestroyAd(Self().Units()[i].Ad());
        if (stopReloading) UnitResetReloadRequests(i);
    }

    bool ValidIndex(int i) const { return i >= 0 && i < static_cast<int>(Self().Units().size()); }

    // "<index> with ID : <AdUnitID>", the text a log line written for a unit ends with.
    std::string UnitText(int i) const { return AdMobShared::UnitText(i, Self().Units()[i].AdUnitID); }

private:
    Derived& Self() { return static_cast<Derived&>(*this); }
    const Derived& Self() const { return static_cast<const Derived&>(*this); }
    static const FullScreenAdTraits& T() { return Derived::Traits(); }
    engine::Ref<Derived> Weak() { return engine::Ref<Derived>(&Self()); }

    void Info(const std::string& text) const { Ctx().log->Info(text); }
    // An index outside the unit list (or no unit to choose): the request is dropped with a warning.
    void OutOfRange(const char* what, int adIndex) const {
        Ctx().log->Warning(std::string(what) + "no ad unit at index " + std::to_string(adIndex));
    }

    static Callback Hub(engine::SceneEvent AdManager::AdEvents::*event) {
        return AdManager::Fire(T().hub, event);
    }

    // The component retry: back-off on the component's count, then the next automatic load.
    void ComponentRetry() {
        auto self = Weak();
        AdMobShared::ScheduleRetry(
            _adRequestsSent, _adReloadRoutine,
            [self] {
                if (self) self->ComponentReload();
            },
            [self] {
                if (self) self->ResetReloadRequests();
            });
    }

    // The unit retry: back-off on the unit's count, then the unit's Reload.
    void UnitRetry(int i) {
        if (!ValidIndex(i)) return;
        Unit& unit = Self().Units()[i];
        auto [reload, reset] = AdMobShared::UnitReloadSteps(&Self(), i);
        AdMobShared::ScheduleRetry(unit._adRequestsSent, unit._adReloadRoutine, std::move(reload),
                                   std::move(reset));
    }

    void OnUnitLoadFailed(int i, bool reload, const std::optional<platform::gma::AdError>& error,
                          Callback onLoadFail) {
        Unit& unit = Self().Units()[i];
        Ctx().log->Warning(std::string(T().loadError) + (error ? error->ToString() : std::string()));
        unit._reloadOnLoadFail = reload;
        if (reload) {
            auto self = Weak();
            AdMobShared::Dispatch([self, i] {
                if (self) self->UnitRetry(i);
            });
        } else {
            UnitResetReloadRequests(i);
        }
        unit._onLoadFail = onLoadFail;
        AdMobShared::Broadcast(Chain(std::move(onLoadFail), Hub(&AdManager::AdEvents::OnAdLoadFail)));
    }

    void OnUnitLoaded(int i, std::shared_ptr<platform::gma::FullScreenAd> ad, Callback onLoadSuccess) {
        Unit& unit = Self().Units()[i];
        if (T().loadedWithResponse) {
            Info(std::string(T().loaded) + ad->GetResponseInfo().ToString());
        } else {
            Info(T().loaded);
        }
        // A load that finishes after a newer one replaced the ad: the older ad is let go properly.
        if (unit.Ad() && unit.Ad() != ad) unit.Ad()->Destroy();
        unit.Ad() = std::move(ad);
        if (T().successStopsUnitRoutine) {
            UnitResetReloadRequests(i);
        } else {
            unit._adRequestsSent = 0;
        }
        unit._onLoadSuccess = onLoadSuccess;
        AdMobShared::Broadcast(Chain(std::move(onLoadSuccess), Hub(&AdManager::AdEvents::OnAdLoadSuccess)));
    }

    void SetActive(bool active) {
        AdManager* manager = AdManager::Main.Get();
        if (!manager) return;
        manager->*(T().activeFlag) = active;
        if (active) {
            Monetization::FullScreenArbiter::Began(Ctx(), Monetization::AD_TYPE::ADMOB, T().arbiterFormat);
        } else {
            Monetization::FullScreenArbiter::Ended(Ctx(), Monetization::AD_TYPE::ADMOB, T().arbiterFormat);
        }
    }

    void OnOpened(const Callback& onAdOpen) {
        Info(T().opened);
        AdMobShared::Broadcast(Chain(onAdOpen, Hub(&AdManager::AdEvents::OnAdOpen)));
        // Already set at the hand-over; set again in case the close of another ad cleared it.
        if (AdManager* manager = AdManager::Main.Get(); manager && !(manager->*(T().activeFlag)))
            SetActive(true);
    }

    void OnClosed(int i, const Callback& onAdClose) {
        if (T().adTimerRestart) AdTimerRestart();
        Info(T().closed);
        AdMobShared::Broadcast(Chain(onAdClose, Hub(&AdManager::AdEvents::OnAdClose)));
        SetActive(false);
        if (ValidIndex(i)) UnitCheckAndPerformReload(i);
    }

    void OnShowFailed(int i, const platform::gma::AdError& error, const Callback& onViewFail) {
        if (T().adTimerRestart) AdTimerRestart();
        Ctx().log->Warning(std::string(T().showFailed) + error.ToString());
        AdMobShared::Broadcast(Chain(onViewFail, Hub(&AdManager::AdEvents::OnAdViewFail)));
        SetActive(false);
        if (ValidIndex(i)) UnitCheckAndPerformReload(i);
    }

    void OnImpression(const Callback& onViewSuccess) {
        Info(T().impression);
        AdMobShared::Broadcast(Chain(onViewSuccess, Hub(&AdManager::AdEvents::OnAdViewSuccess)));
    }

    void OnReward(const platform::gma::Reward& reward, const Callback& onRewardGranted) {
        Info("Reward " + reward.Type + " Granted : " + AdMobShared::DoubleText(reward.Amount));
        AdMobShared::Broadcast(Chain(onRewardGranted, Hub(&AdManager::AdEvents::OnRewardGranted)));
    }

    void OnPaid(const std::shared_ptr<platform::gma::FullScreenAd>& ad, const platform::gma::AdValue& value) {
        AdMobShared::ReportRevenue(Ctx(), ad ? ad->GetAdUnitID() : std::string(), T().revenueType, value,
                                   ad ? ad->GetResponseInfo().GetMediationAdapterClassName() : std::string());
    }

    // Restarts the level's time-based interstitial countdown from the remote "AdTimer" value.
    void AdTimerRestart() { AdMobShared::RestartGameplayAdTimer(Ctx()); }
};

}  // namespace KalvorSdk::AdMob
