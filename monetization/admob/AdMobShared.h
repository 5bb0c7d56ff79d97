#pragma once
// Small pieces the AdMob units share: the unit text of their log lines, the double text of a
// reward amount, the revenue report of a paid event, the restart of the level's time-based
// interstitial, the main-thread hand-offs through the live manager, the retry back-off, the
// rotation over a unit list, and the link of a unit record to the component that owns it.

#include "engine/core/Routine.h"
#include "monetization/admob/AdManager.h"
#include "platform/gma/GmaTypes.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Context;
}

namespace KalvorSdk::AdMob {

struct AdMobShared {
    // "<index> with ID : <adUnitId>".
    static std::string UnitText(int index, const std::string& adUnitId);
    // A double in its default text: the shortest form that reads back the same ("1", "0.5").
    static std::string DoubleText(double value);
    // AppsFlyer gets the micro-units unscaled, then Firebase logs "ad_impression"; `adType` is
    // also the placement.
    static void ReportRevenue(engine::Context& ctx, const std::string& adUnit, const std::string& adType,
                              const platform::gma::AdValue& value, const std::string& mediation);
    // When a level manager is registered and its timed interstitial was requested: lets its
    // countdown run again, logs "ADVAL000_" + the remote "AdTimer", stores that value as a float
    // in the preference "AdTimer" and saves the store.
    static void RestartGameplayAdTimer(engine::Context& ctx);

    // Runs `callback` on the main thread at the next frame update; nothing without a live manager.
    static void Broadcast(Callback callback);
    // Queues `work` on the ads client's main-thread dispatcher; nothing without a live manager.
    static void Dispatch(Callback work);
    // Stops, on the main thread, the reload routine that `locate` names when the work runs
    // (`locate` returns null when its owner or unit is gone).
    template <class Locate>
    static void DispatchStop(Locate locate) {
        Dispatch([locate] {
            engine::RoutineHandle* routine = locate();
            if (auto* manager = AdManager::Main.Get(); manager && routine) manager->StopReloading(*routine);
        });
    }
    // The back-off retry of a failed load: counts the attempt in `requestsSent` and keeps in
    // `routine` the wait of AdManager::RetryDelay(the count before it), after which `reload` runs
    // (or is queued, and `noConnection` runs, while AdMob can't serve). Nothing without a manager.
    static void ScheduleRetry(int& requestsSent, engine::RoutineHandle& routine, Callback reload,
                              Callback noConnection);
    // The two steps of a delayed reload of unit `i` of `owner`: the unit's reload, and its retry
    // reset (while AdMob can't serve). Each does nothing once the owner or the unit is gone.
    template <class Owner>
    static std::pair<Callback, Callback> UnitReloadSteps(Owner* owner, int i) {
        const engine::Ref<Owner> self(owner);
        return {[self, i] {
                    if (self && self->ValidIndex(i)) self->UnitReload(i);
                },
                [self, i] {
                    if (self && self->ValidIndex(i)) self->UnitResetReloadRequests(i);
                }};
    }

    // `i` wrapped into a list of `n` (n > 0) units.
    static int WrapIndex(int i, int n) { return ((i % n) + n) % n; }
    // The rotation: from `cursor` (wrapped into the list), the first unit that takes part in
    // automatic loads; the cursor moves past it and, with `skipExcluded`, past the excluded units
    // that follow. -1 when none takes part (or the list is empty).
    template <class Unit>
    static int NextAutoplayUnit(const std::vector<Unit>& units, int& cursor, bool skipExcluded) {
        const int n = static_cast<int>(units.size());
        if (n == 0) return -1;
        cursor = WrapIndex(cursor, n);
        int result = -1;
        for (int looked = 0; looked < n; ++looked) {
            const int at = cursor;
            cursor = (cursor + 1) % n;
            if (!units[at].ExcludeFromAutoplay) {
                result = at;
                break;
            }
        }
        if (result >= 0 && skipExcluded) {
            for (int looked = 0; looked < n && units[cursor].ExcludeFromAutoplay; ++looked)
                cursor = (cursor + 1) % n;
        }
        return result;
    }

    // Links each record of `units` to `owner` and to its index (AdMobUnitLink).
    template <class Unit, class Owner>
    static void BindUnits(std::vector<Unit>& units, Owner* owner) {
        for (int i = 0; i < static_cast<int>(units.size()); ++i) {
            units[i].owner_ = owner;
            units[i].index_ = i;
        }
    }
    // Destroys the ad or view `ad` holds, if any, and lets go of it.
    template <class Ad>
    static void DestroyAd(std::shared_ptr<Ad>& ad) {
        if (!ad) return;
        ad->Destroy();
        ad.reset();
    }
};

// A unit record's link to the component that owns its list, set when the component wakes
// (AdMobShared::BindUnits). The record's operations forward through it; before that they do
// nothing.
template <class Owner>
class AdMobUnitLink {
public:
    void ResetReloadRequests() {
        if (owner_) owner_->UnitResetReloadRequests(index_);
    }

protected:
    Owner* owner_ = nullptr;
    int index_ = -1;

private:
    friend struct AdMobShared;
};

}  // namespace KalvorSdk::AdMob
