/*
 * Runs MAX interstitials from load to close, with two ways to keep an ad ready. A unit can retry
 * and reload itself under the flags given to it; in automatic mode, switched on by
 * LoadInterstitialAdAuto, the component walks through the units and retries with the next one.
 * Requests go from component to unit to client, and notifications come back by unit ID through the
 * component to the unit's callbacks. _loadedAdIndex joins the two directions: a loaded
 * notification sets it, and a show by -1 or in automatic mode reads it.
 */
#include "monetization/applovin/InterstitialAd.h"

#include "engine/core/Context.h"
#include "monetization/applovin/ApplovinManager.h"
#include "monetization/core/FullScreenArbiter.h"
#include "platform/max/MaxClient.h"

namespace KalvorSdk::AppLovin {

using Monetization::AD_TYPE;
using Monetization::FullScreenArbiter;
using Monetization::FullScreenFormat;
using platform::max::AdInfo;
using platform::max::ErrorInfo;

namespace {
// Changes the manager's flag and informs FullScreenArbiter together, so the two stay in step;
// without a live manager neither happens. Each call with true needs a later one with false, which
// the close and display-failure handlers make. Until then CanShowAppOpenAd on the manager stays
// false.
void SetActive(engine::Context& ctx, bool active) {
    auto* manager = ApplovinManager::Main.Get();
    if (!manager) return;
    manager->InterstitialAdActive = active;
    if (active) {
        FullScreenArbiter::Began(ctx, AD_TYPE::APPLOVIN, FullScreenFormat::Interstitial);
    } else {
        FullScreenArbiter::Ended(ctx, AD_TYPE::APPLOVIN, FullScreenFormat::Interstitial);
    }
}
}  // namespace

// Unit operations.

void InterstitialAdUnit::LoadInterstitialAd(InterstitialAd& owner, bool reload,
                                            Callback onInterstitialAdLoadSuccess,
                                            Callback onInterstitialAdLoadFail) {
    // The flag and the callbacks are kept because a retry, or a reload after a show, repeats the
    // load with them.
    _reloadInterstitialAdOnLoadFail = reload;
    _onInterstitialAdLoadSuccess = std::move(onInterstitialAdLoadSuccess);
    _onInterstitialAdLoadFail = std::move(onInterstitialAdLoadFail);
    if (auto* client = MaxClientOf(owner.Ctx())) client->LoadInterstitial(AdUnitID);
}

void InterstitialAdUnit::ShowInterstitialAd(InterstitialAd& owner, bool reload,
                                            Callback onInterstitialAdViewSuccess,
                                            Callback onInterstitialAdViewFail,
                                            Callback onInterstitialAdClosed) {
    // A refusal leaves before anything is stored: the new callbacks are not run, and those of the
    // previous show stay in place.
    if (!FullScreenArbiter::CanShow(owner.Ctx(), AD_TYPE::APPLOVIN, FullScreenFormat::Interstitial)) return;
    // A show without a ready ad still goes to the client, which answers with a display failure.
    if (!IsAdAvailable(owner)) LogWarning(owner.Ctx(), "Applovin - Interstitial ad not ready!");
    // The show's state is stored before the client is called, because the displayed, failed and
    // hidden notifications read it.
    _reloadInterstitialAdOnComplete = reload;
    _onInterstitialAdViewSuccess = std::move(onInterstitialAdViewSuccess);
    _onInterstitialAdViewFail = std::move(onInterstitialAdViewFail);
    _onInterstitialAdClosed = std::move(onInterstitialAdClosed);
    // Set before the client call, so a display failure that answers at once clears a flag that is
    // already up.
    SetActive(owner.Ctx(), true);
    if (auto* client = MaxClientOf(owner.Ctx())) client->ShowInterstitial(AdUnitID);
}

bool InterstitialAdUnit::IsAdAvailable(const InterstitialAd& owner) const {
    const auto* client = MaxClientOf(owner.Ctx());
    return client && client->IsInterstitialReady(AdUnitID);
}

void InterstitialAdUnit::ReloadInterstitialAd(InterstitialAd& owner) {
    // The stored callbacks are copied into by-value parameters and then moved back into the same
    // members, so they survive the reload.
    LoadInterstitialAd(owner, _reloadInterstitialAdOnLoadFail, _onInterstitialAdLoadSuccess,
                       _onInterstitialAdLoadFail);
}

void InterstitialAdUnit::ResetInterstitialAdRetries() {
    // Runs after a successful load and when a retry finds no connection. The next failure then
    // counts from 0 again.
    _interstitialRetryAttempt = 0;
    if (auto* manager = ApplovinManager::Main.Get()) manager->StopReloading(_interstitialAdReloadRoutine);
}

void InterstitialAdUnit::OnInterstitialAdLoadSuccess() {
    ResetInterstitialAdRetries();
    Run(_onInterstitialAdLoadSuccess);
}

void InterstitialAdUnit::OnInterstitialAdLoadFail(InterstitialAd& owner, int index) {
    // The ad timer restarts on a failed load and on a close, but not on a display failure.
    RestartAdTimer(owner.Ctx());
    if (_reloadInterstitialAdOnLoadFail) {
        // The count is passed first and raised afterwards: the first failure after a reset asks
        // RetryDelay for attempt 0, the second for attempt 1.
        const int delay = RetryDelay(_interstitialRetryAttempt++);
        if (auto* manager = ApplovinManager::Main.Get()) {
            // The retry acts on the record in the component's list, found again when it runs.
            // At most one is pending: a new one replaces the old.
            const engine::Ref<InterstitialAd> ad(&owner);
            manager->StopReloading(_interstitialAdReloadRoutine);
            // After the delay the first callback loads again if MAX can load. If it can't,
            // ReloadAd queues that callback and runs the second one, which resets the count, so a
            // failure of the queued load starts again from attempt 0.
            _interstitialAdReloadRoutine = manager->ReloadAd(
                static_cast<float>(delay),
                [ad, index] {
                    if (ad && ad->ValidIndex(index))
                        ad->_interstitialAdUnits[index].ReloadInterstitialAd(*ad);
                },
                [ad, index] {
                    if (ad && ad->ValidIndex(index))
                        ad->_interstitialAdUnits[index].ResetInterstitialAdRetries();
                });
        }
    }
    // Runs whether or not a retry was scheduled, so the caller hears of a failed attempt before
    // the retries are over.
    Run(_onInterstitialAdLoadFail);
}

void InterstitialAdUnit::OnInterstitialAdViewFail(InterstitialAd& owner) {
    // The reload is requested first, then the caller is told, and the active state is cleared
    // last, so the callback still sees the show as active.
    if (_reloadInterstitialAdOnComplete) ReloadInterstitialAd(owner);
    Run(_onInterstitialAdViewFail);
    SetActive(owner.Ctx(), false);
}

void InterstitialAdUnit::OnInterstitialAdViewSuccess() { Run(_onInterstitialAdViewSuccess); }

void InterstitialAdUnit::OnInterstitialAdClosed(InterstitialAd& owner) {
    RestartAdTimer(owner.Ctx());
    if (_reloadInterstitialAdOnComplete) ReloadInterstitialAd(owner);
    // The flag is still set while the closed callback runs.
    Run(_onInterstitialAdClosed);
    SetActive(owner.Ctx(), false);
}

// The component.

void InterstitialAd::InitializeInterstitialAd() {
    // Subscribing twice would handle each notification twice, and one close would run the closed
    // callback two times.
    if (_initialized) return;
    if (auto* client = MaxClientOf(Ctx())) {
        // The handlers test this Ref, so notifications that outlive the component are ignored.
        const engine::Ref<InterstitialAd> self(this);
        auto& n = client->Interstitial;
        n.OnAdLoadedEvent.Add([self](const std::string& id, const AdInfo& info) {
            if (self) self->OnInterstitialAdLoadedEvent(id, info);
        });
        n.OnAdLoadFailedEvent.Add([self](const std::string& id, const ErrorInfo& error) {
            if (self) self->OnInterstitialAdFailedEvent(id, error);
        });
        n.OnAdDisplayFailedEvent.Add(
            [self](const std::string& id, const ErrorInfo& error, const AdInfo& info) {
                if (self) self->OnInterstitialAdFailedToDisplayEvent(id, error, info);
            });
        n.OnAdDisplayedEvent.Add([self](const std::string& id, const AdInfo& info) {
            if (self) self->OnInterstitialAdDisplayedEvent(id, info);
        });
        n.OnAdHiddenEvent.Add([self](const std::string& id, const AdInfo& info) {
            if (self) self->OnInterstitialAdDismissedEvent(id, info);
        });
        n.OnAdRevenuePaidEvent.Add([self](const std::string& id, const AdInfo& info) {
            if (self) self->OnAdRevenuePaidEvent(id, info);
        });
    }
    // If an ID appears twice in the list, the first index is kept and receives its notifications.
    for (int i = 0; i < static_cast<int>(_interstitialAdUnits.size()); ++i)
        _interstitialAdIndexes.emplace(_interstitialAdUnits[i].AdUnitID, i);
    _initialized = true;
}

// A result of -1 makes the handlers ignore the notification: the ID is not in the map, or its
// index no longer fits the list.
int InterstitialAd::IndexOf(const std::string& adUnitId) const {
    auto it = _interstitialAdIndexes.find(adUnitId);
    return it == _interstitialAdIndexes.end() || !ValidIndex(it->second) ? -1 : it->second;
}

// Returns the current position and moves on, wrapping at the end: with three units and _adIDIndex
// at 2 it returns 2 and stores 0. With an empty list the returned index is refused by the range
// check in LoadInterstitialAd.
int InterstitialAd::AdIDIndex() {
    const int i = _adIDIndex;
    _adIDIndex = i + 1 >= static_cast<int>(_interstitialAdUnits.size()) ? 0 : i + 1;
    return i;
}

void InterstitialAd::LoadInterstitialAdAuto() {
    // This load is the automatic chain's next step: a retry still waiting would start a second.
    if (auto* manager = ApplovinManager::Main.Get()) manager->StopReloading(_interstitialAdReloadRoutine);
    // From here on a show uses the unit that loaded last, and a close, a display failure or a load
    // failure leads to another automatic load.
    _autoLoad = true;
    const int i = AdIDIndex();
    // With false the unit does not retry by itself; the component's failure handler does it with
    // the next unit in turn.
    LoadInterstitialAd(i, false, nullptr, nullptr);
}

void InterstitialAd::LoadInterstitialAdManual(int adIndex) {
    LoadInterstitialAd(adIndex, true, nullptr, nullptr);
}

void InterstitialAd::LoadInterstitialAd(int adIndex, bool reload, Callback onInterstitialAdLoadSuccess,
                                        Callback onInterstitialAdLoadFail) {
    // Subscriptions and the ID map must exist before the client is asked to load, or its answer
    // would find no handler.
    InitializeInterstitialAd();
    if (!ValidIndex(adIndex)) {
        LogWarning(Ctx(), "Applovin - Interstitial ad index out of range: " + std::to_string(adIndex));
        return;
    }
    InterstitialAdUnit& unit = _interstitialAdUnits[adIndex];
    const std::string at = std::to_string(adIndex);
    if (IsAdAvailable(adIndex)) {
        LogInfo(Ctx(), "Applovin - Interstitial ad at index : " + at + " with ID : " + unit.AdUnitID +
                           " already loaded");
        // No new load is started, so no loaded notification will set this index for the request.
        // The callbacks passed in are neither stored nor run.
        _loadedAdIndex = adIndex;
        return;
    }
    LogInfo(Ctx(), "Applovin - Loading Interstitial ad at index : " + at + " with ID : " + unit.AdUnitID);
    unit.LoadInterstitialAd(*this, reload, std::move(onInterstitialAdLoadSuccess),
                            std::move(onInterstitialAdLoadFail));
}

void InterstitialAd::ShowInterstitialAd(int adIndex, bool reload, Callback onInterstitialAdViewSuccess,
                                        Callback onInterstitialAdViewFail, Callback onInterstitialAdClosed) {
    // Automatic mode overrides the caller's choice: if unit 2 loaded last, a request for unit 0
    // shows unit 2.
    if (_autoLoad) adIndex = _loadedAdIndex;
    if (adIndex < 0) {
        adIndex = _loadedAdIndex;
    } else {
        // In automatic mode the component's own reload takes the next unit, so the unit never
        // reloads itself.
        reload = reload && !_autoLoad;
    }
    // Checked after the substitution, so it also stops a _loadedAdIndex that fits no unit.
    if (!ValidIndex(adIndex)) {
        LogWarning(Ctx(), "Applovin - Interstitial ad index out of range: " + std::to_string(adIndex));
        return;
    }
    InterstitialAdUnit& unit = _interstitialAdUnits[adIndex];
    LogInfo(Ctx(), "Applovin - Showing Interstitial ad at index : " + std::to_string(adIndex) +
                       " with ID : " + unit.AdUnitID);
    unit.ShowInterstitialAd(*this, reload, std::move(onInterstitialAdViewSuccess),
                            std::move(onInterstitialAdViewFail), std::move(onInterstitialAdClosed));
}

bool InterstitialAd::IsAdAvailable(int adIndex) const {
    // -1 asks about the unit that loaded last. Other negative values fit no unit and give false.
    const int index = adIndex == -1 ? _loadedAdIndex : adIndex;
    return ValidIndex(index) && _interstitialAdUnits[index].IsAdAvailable(*this);
}

void InterstitialAd::ResetInterstitialAdRetries() {
    // This count and routine belong to the automatic chain and are separate from the ones each
    // unit keeps for its own retries.
    _interstitialRetryAttempt = 0;
    if (auto* manager = ApplovinManager::Main.Get()) manager->StopReloading(_interstitialAdReloadRoutine);
}

void InterstitialAd::OnInterstitialAdLoadedEvent(const std::string& adUnitId, const AdInfo&) {
    const int i = IndexOf(adUnitId);
    if (i < 0) return;
    LogInfo(Ctx(), "Applovin - Interstitial ad loaded at index : " + std::to_string(i));
    // The unit resets its own retry state and runs its callback; the automatic chain's state is
    // reset separately below.
    _interstitialAdUnits[i].OnInterstitialAdLoadSuccess();
    _loadedAdIndex = i;
    if (_autoLoad) ResetInterstitialAdRetries();
}

void InterstitialAd::OnInterstitialAdFailedEvent(const std::string& adUnitId, const ErrorInfo& errorInfo) {
    const int i = IndexOf(adUnitId);
    if (i < 0) return;
    const std::string code = ErrorCodeText(errorInfo);
    LogWarning(Ctx(), "Applovin - Interstitial ad failed to load at index : " + std::to_string(i) +
                          " with error code: " + code);
    // After an automatic load the unit's reload flag is false, so the unit schedules nothing and
    // the retry below is the only one.
    _interstitialAdUnits[i].OnInterstitialAdLoadFail(*this, i);
    if (!_autoLoad) return;
    const int delay = RetryDelay(_interstitialRetryAttempt++);
    if (auto* manager = ApplovinManager::Main.Get()) {
        const engine::Ref<InterstitialAd> self(this);
        manager->StopReloading(_interstitialAdReloadRoutine);
        // The retry goes through LoadInterstitialAdAuto and so takes the next unit: with three
        // units, a failure of unit 0 is followed by tries of 1, 2 and then 0 again.
        _interstitialAdReloadRoutine = manager->ReloadAd(
            static_cast<float>(delay),
            [self] {
                if (self) self->LoadInterstitialAdAuto();
            },
            [self] {
                if (self) self->ResetInterstitialAdRetries();
            });
    }
    LogInfo(Ctx(), "Applovin - Load failed: " + code + "\nRetrying in " + std::to_string(delay) + "s...");
}

void InterstitialAd::OnInterstitialAdFailedToDisplayEvent(const std::string& adUnitId,
                                                          const ErrorInfo& errorInfo, const AdInfo&) {
    const int i = IndexOf(adUnitId);
    if (i < 0) return;
    LogInfo(Ctx(), "Applovin - Interstitial ad failed to display at index : " + std::to_string(i) +
                       " with error code: " + ErrorCodeText(errorInfo));
    _interstitialAdUnits[i].OnInterstitialAdViewFail(*this);
    // By now the unit has run its failure callback and cleared the active state; the rotation then
    // loads a replacement.
    if (_autoLoad) LoadInterstitialAdAuto();
}

void InterstitialAd::OnInterstitialAdDisplayedEvent(const std::string& adUnitId, const AdInfo&) {
    const int i = IndexOf(adUnitId);
    if (i < 0) return;
    LogInfo(Ctx(), "Applovin - Interstitial ad displayed at index : " + std::to_string(i));
    // Being displayed does not end the show: the active state stays set until the hidden
    // notification arrives.
    _interstitialAdUnits[i].OnInterstitialAdViewSuccess();
}

void InterstitialAd::OnInterstitialAdDismissedEvent(const std::string& adUnitId, const AdInfo&) {
    const int i = IndexOf(adUnitId);
    if (i < 0) return;
    LogInfo(Ctx(), "Applovin - Interstitial ad closed at index : " + std::to_string(i));
    // The closed callback finishes before the next automatic load begins. In automatic mode
    // ShowInterstitialAd has turned the unit's own reload off, so the two do not both load.
    _interstitialAdUnits[i].OnInterstitialAdClosed(*this);
    if (_autoLoad) LoadInterstitialAdAuto();
}

void InterstitialAd::OnAdRevenuePaidEvent(const std::string& adUnitId, const AdInfo& impressionData) {
    const int i = IndexOf(adUnitId);
    // Revenue is reported only for IDs that belong to this component's list.
    if (i < 0) return;
    LogInfo(Ctx(), "Applovin - Interstitial ad paid at index : " + std::to_string(i));
    ReportRevenue(Ctx(), impressionData);
}

}  // namespace KalvorSdk::AppLovin
