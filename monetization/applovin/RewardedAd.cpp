/*
 * Takes rewarded ad units through load, show, reward and close on the MAX client. Calls go from
 * the component, which picks and checks the index, to the unit, which stores the callbacks;
 * notifications return by identifier and reach the same unit. Retries take two forms: a unit with
 * its reload flag set retries itself, while automatic mode, entered by LoadRewardedAdAuto and not
 * left again, moves the component on to the next unit after a failed load, a close or a failed
 * display. ApplovinManager schedules the delayed retries, and the arbiter is told when a show
 * begins and ends.
 */
#include "monetization/applovin/RewardedAd.h"

#include "engine/core/Context.h"
#include "monetization/applovin/ApplovinManager.h"
#include "monetization/core/FirebaseManager.h"
#include "monetization/core/FullScreenArbiter.h"
#include "platform/max/MaxClient.h"

namespace KalvorSdk::AppLovin {

using Monetization::AD_TYPE;
using Monetization::FullScreenArbiter;
using Monetization::FullScreenFormat;
using platform::max::AdInfo;
using platform::max::ErrorInfo;

namespace {
// Changes the manager's flag and reports the same change to the arbiter, so the two stay in step;
// without a manager neither is touched. The true comes from ShowRewardedAd, the false from
// OnRewardedAdClosed or OnRewardedAdViewFail.
void SetActive(engine::Context& ctx, bool active) {
    auto* manager = ApplovinManager::Main.Get();
    if (!manager) return;
    manager->RewardedAdActive = active;
    if (active) {
        FullScreenArbiter::Began(ctx, AD_TYPE::APPLOVIN, FullScreenFormat::Rewarded);
    } else {
        FullScreenArbiter::Ended(ctx, AD_TYPE::APPLOVIN, FullScreenFormat::Rewarded);
    }
}
}  // namespace

// Unit operations.

void RewardedAdUnit::LoadRewardedAd(RewardedAd& owner, bool reload, Callback onRewardedAdLoadSuccess,
                                    Callback onRewardedAdLoadFail) {
    _reloadRewardedAdOnLoadFail = reload;
    _onRewardedAdLoadSuccess = std::move(onRewardedAdLoadSuccess);
    _onRewardedAdLoadFail = std::move(onRewardedAdLoadFail);
    if (auto* client = MaxClientOf(owner.Ctx())) client->LoadRewardedAd(AdUnitID);
}

void RewardedAdUnit::ShowRewardedAd(RewardedAd& owner, bool reload, Callback onRewardedAdViewSuccess,
                                    Callback onRewardedAdViewFail, Callback onRewardedAdClosed,
                                    Callback onRewardedAdRewardGranted) {
    // A refused show returns before anything is stored: the callbacks of the earlier show stay,
    // and none of the new ones run.
    if (!FullScreenArbiter::CanShow(owner.Ctx(), AD_TYPE::APPLOVIN, FullScreenFormat::Rewarded)) return;
    _reloadRewardedAdOnComplete = reload;
    _onRewardedAdViewSuccess = std::move(onRewardedAdViewSuccess);
    _onRewardedAdViewFail = std::move(onRewardedAdViewFail);
    _onRewardedAdClosed = std::move(onRewardedAdClosed);
    _onRewardedAdRewardGranted = std::move(onRewardedAdRewardGranted);
    // Marked active before the client call, so a display failure reported during that call would
    // clear the flag last rather than leave it raised.
    SetActive(owner.Ctx(), true);
    if (auto* client = MaxClientOf(owner.Ctx())) client->ShowRewardedAd(AdUnitID);
}

bool RewardedAdUnit::IsAdAvailable(const RewardedAd& owner) const {
    const auto* client = MaxClientOf(owner.Ctx());
    return client && client->IsRewardedAdReady(AdUnitID);
}

// The stored callbacks are passed by value, so LoadRewardedAd receives copies and can move them
// into the same fields without losing them.
void RewardedAdUnit::ReloadRewardedAd(RewardedAd& owner) {
    LoadRewardedAd(owner, _reloadRewardedAdOnLoadFail, _onRewardedAdLoadSuccess, _onRewardedAdLoadFail);
}

// With the count at 0 the next failure waits 2 seconds again, and stopping the routine cancels a
// retry that a successful load has made needless.
void RewardedAdUnit::ResetRewardedAdRetries() {
    _rewardedRetryAttempt = 0;
    if (auto* manager = ApplovinManager::Main.Get()) manager->StopReloading(_rewardedAdReloadRoutine);
}

void RewardedAdUnit::OnRewardedAdLoadSuccess() {
    ResetRewardedAdRetries();
    Run(_onRewardedAdLoadSuccess);
}

void RewardedAdUnit::OnRewardedAdLoadFail(RewardedAd& owner, int index) {
    if (_reloadRewardedAdOnLoadFail) {
        // The count rises with each failure, so successive waits are 2, 4, 8 seconds and so on up
        // to 64, until a load succeeds.
        const int delay = RetryDelay(_rewardedRetryAttempt++);
        if (auto* manager = ApplovinManager::Main.Get()) {
            // The retry captures the component and an index, not the unit's address: the vector
            // may move its units while the delay runs, and both are checked again when it fires.
            const engine::Ref<RewardedAd> ad(&owner);
            manager->StopReloading(_rewardedAdReloadRoutine);  // at most one pending retry
            _rewardedAdReloadRoutine = manager->ReloadAd(
                static_cast<float>(delay),
                [ad, index] {
                    if (ad && ad->ValidIndex(index)) ad->_rewardedAdUnits[index].ReloadRewardedAd(*ad);
                },
                [ad, index] {
                    if (ad && ad->ValidIndex(index)) ad->_rewardedAdUnits[index].ResetRewardedAdRetries();
                });
        }
    }
    // Runs on each failed attempt, also when a retry has just been scheduled, so it does not mean
    // that the unit has given up.
    Run(_onRewardedAdLoadFail);
}

void RewardedAdUnit::OnRewardedAdViewFail(RewardedAd& owner) {
    // The show's flag only decides whether to reload; the load itself reuses the retry flag and
    // callbacks of the last load. The active state is dropped last, after the caller's callback.
    if (_reloadRewardedAdOnComplete) ReloadRewardedAd(owner);
    Run(_onRewardedAdViewFail);
    SetActive(owner.Ctx(), false);
}

void RewardedAdUnit::OnRewardedAdViewSuccess() { Run(_onRewardedAdViewSuccess); }

// The reward callback is left stored, so a reward reported after the close is still paid, as long
// as no new show has replaced it.
void RewardedAdUnit::OnRewardedAdClosed(RewardedAd& owner) {
    if (_reloadRewardedAdOnComplete) ReloadRewardedAd(owner);
    Run(_onRewardedAdClosed);
    SetActive(owner.Ctx(), false);
}

void RewardedAdUnit::OnRewardedAdRewardGranted() {
    // Taken out before it runs: a network that reports the reward twice pays once.
    Callback reward = std::move(_onRewardedAdRewardGranted);
    // A moved-from std::function may still hold something, so it is emptied explicitly. Doing this
    // before the call lets a new show started by the reward store its own callback without losing
    // it.
    _onRewardedAdRewardGranted = nullptr;
    Run(std::move(reward));
}

// The component.

void RewardedAd::InitializeRewardedAd() {
    // A second subscription would deliver each notification twice and, in automatic mode, start
    // two loads after one close.
    if (_initialized) return;
    if (auto* client = MaxClientOf(Ctx())) {
        const engine::Ref<RewardedAd> self(this);
        auto& n = client->Rewarded;
        n.OnAdLoadedEvent.Add([self](const std::string& id, const AdInfo& info) {
            if (self) self->OnRewardedAdLoadedEvent(id, info);
        });
        n.OnAdLoadFailedEvent.Add([self](const std::string& id, const ErrorInfo& error) {
            if (self) self->OnRewardedAdFailedEvent(id, error);
        });
        n.OnAdDisplayFailedEvent.Add(
            [self](const std::string& id, const ErrorInfo& error, const AdInfo& info) {
                if (self) self->OnRewardedAdFailedToDisplayEvent(id, error, info);
            });
        n.OnAdDisplayedEvent.Add([self](const std::string& id, const AdInfo& info) {
            if (self) self->OnRewardedAdDisplayedEvent(id, info);
        });
        n.OnAdHiddenEvent.Add([self](const std::string& id, const AdInfo& info) {
            if (self) self->OnRewardedAdDismissedEvent(id, info);
        });
        n.OnAdRevenuePaidEvent.Add([self](const std::string& id, const AdInfo& info) {
            if (self) self->OnAdRevenuePaidEvent(id, info);
        });
        n.OnAdReceivedRewardEvent.Add(
            [self](const std::string& id, const platform::max::Reward& reward, const AdInfo& info) {
                if (self) self->OnRewardedAdReceivedRewardEvent(id, reward, info);
            });
    }
    for (int i = 0; i < static_cast<int>(_rewardedAdUnits.size()); ++i)
        _rewardedAdIndexes.emplace(_rewardedAdUnits[i].AdUnitID, i);
    _initialized = true;
}

int RewardedAd::IndexOf(const std::string& adUnitId) const {
    auto it = _rewardedAdIndexes.find(adUnitId);
    return it == _rewardedAdIndexes.end() || !ValidIndex(it->second) ? -1 : it->second;
}

void RewardedAd::LogFirebaseEvent(const std::string& name) {
    if (auto* firebase = Firebase::FirebaseManager::Main.Get()) firebase->LogEvent(name, &GetGameObject());
}

int RewardedAd::AdIDIndex() {
    const int i = _adIDIndex;
    // Wraps at the end: with three units the results are 0, 1, 2, 0. With no units it stays 0,
    // which LoadRewardedAd then refuses.
    _adIDIndex = i + 1 >= static_cast<int>(_rewardedAdUnits.size()) ? 0 : i + 1;
    return i;
}

void RewardedAd::LoadRewardedAdAuto() {
    // This load is the automatic chain's next step: a retry still waiting would start a second.
    if (auto* manager = ApplovinManager::Main.Get()) manager->StopReloading(_rewardedAdReloadRoutine);
    _autoLoad = true;
    const int i = AdIDIndex();
    // Reload is false because the component does the retrying in automatic mode; a unit retry
    // beside it would make two chains.
    LoadRewardedAd(i, false, nullptr, nullptr);
}

void RewardedAd::LoadRewardedAdManual(int adIndex) { LoadRewardedAd(adIndex, true, nullptr, nullptr); }

void RewardedAd::LoadRewardedAd(int adIndex, bool reload, Callback onRewardedAdLoadSuccess,
                                Callback onRewardedAdLoadFail) {
    InitializeRewardedAd();
    if (!ValidIndex(adIndex)) {
        LogWarning(Ctx(), "Applovin - Rewarded ad index out of range: " + std::to_string(adIndex));
        return;
    }
    RewardedAdUnit& unit = _rewardedAdUnits[adIndex];
    const std::string at = std::to_string(adIndex);
    // An ad that is already ready is kept: nothing is requested, no callback runs, and the call
    // only makes this unit the one that -1 designates.
    if (IsAdAvailable(adIndex)) {
        LogInfo(Ctx(), "Applovin - Rewarded ad at index : " + at + " with ID : " + unit.AdUnitID +
                           " already loaded");
        _loadedAdIndex = adIndex;
        return;
    }
    LogInfo(Ctx(), "Applovin - Loading Rewarded ad at index : " + at + " with ID : " + unit.AdUnitID);
    unit.LoadRewardedAd(*this, reload, std::move(onRewardedAdLoadSuccess), std::move(onRewardedAdLoadFail));
}

void RewardedAd::ShowRewardedAd(int adIndex, bool reload, Callback onRewardedAdViewSuccess,
                                Callback onRewardedAdViewFail, Callback onRewardedAdClosed,
                                Callback onRewardedAdRewardGranted) {
    // In automatic mode the caller's index is ignored, since the round-robin decides which unit
    // was loaded last.
    if (_autoLoad || adIndex < 0) adIndex = _loadedAdIndex;
    if (!ValidIndex(adIndex)) {
        LogWarning(Ctx(), "Applovin - Rewarded ad index out of range: " + std::to_string(adIndex));
        return;
    }
    RewardedAdUnit& unit = _rewardedAdUnits[adIndex];
    const std::string at = std::to_string(adIndex);
    if (!IsAdAvailable(adIndex)) {
        LogWarning(Ctx(),
                   "Applovin - Rewarded ad not ready at index : " + at + " with ID : " + unit.AdUnitID);
        return;
    }
    LogInfo(Ctx(), "Applovin - Showing Rewarded ad at index : " + at + " with ID : " + unit.AdUnitID);
    // Automatic mode starts the next load itself once the ad has ended, so the unit must not
    // reload as well.
    unit.ShowRewardedAd(*this, reload && !_autoLoad, std::move(onRewardedAdViewSuccess),
                        std::move(onRewardedAdViewFail), std::move(onRewardedAdClosed),
                        std::move(onRewardedAdRewardGranted));
}

bool RewardedAd::IsAdAvailable(int adIndex) const {
    const int index = adIndex == -1 ? _loadedAdIndex : adIndex;
    return ValidIndex(index) && _rewardedAdUnits[index].IsAdAvailable(*this);
}

void RewardedAd::ResetRewardedAdRetries() {
    _rewardedRetryAttempt = 0;
    if (auto* manager = ApplovinManager::Main.Get()) manager->StopReloading(_rewardedAdReloadRoutine);
}

void RewardedAd::OnRewardedAdLoadedEvent(const std::string& adUnitId, const AdInfo&) {
    const int i = IndexOf(adUnitId);
    if (i < 0) return;
    LogInfo(Ctx(), "Applovin - Rewarded ad loaded at index : " + std::to_string(i));
    _rewardedAdUnits[i].OnRewardedAdLoadSuccess();
    // A manual load leaves _loadedAdIndex alone here; in automatic mode it follows the latest
    // load, and the component's back-off starts over.
    if (_autoLoad) {
        _loadedAdIndex = i;
        ResetRewardedAdRetries();
    }
}

void RewardedAd::OnRewardedAdFailedEvent(const std::string& adUnitId, const ErrorInfo& errorInfo) {
    const int i = IndexOf(adUnitId);
    if (i < 0) return;
    const std::string code = ErrorCodeText(errorInfo);
    LogWarning(Ctx(), "Applovin - Rewarded ad failed to load at index : " + std::to_string(i) +
                          " with error code: " + code);
    _rewardedAdUnits[i].OnRewardedAdLoadFail(*this, i);
    if (!_autoLoad) return;
    // The automatic retry goes to the next unit, not the failed one. With three units, a failure
    // at 0 tries 1 after 2 seconds, a failure there tries 2 after 4, and the next tries 0 after 8.
    const int delay = RetryDelay(_rewardedRetryAttempt++);
    if (auto* manager = ApplovinManager::Main.Get()) {
        const engine::Ref<RewardedAd> self(this);
        manager->StopReloading(_rewardedAdReloadRoutine);
        _rewardedAdReloadRoutine = manager->ReloadAd(
            static_cast<float>(delay),
            [self] {
                if (self) self->LoadRewardedAdAuto();
            },
            [self] {
                if (self) self->ResetRewardedAdRetries();
            });
    }
    LogInfo(Ctx(), "Applovin - Load failed: " + code + "\nRetrying in " + std::to_string(delay) + "s...");
}

void RewardedAd::OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const ErrorInfo& errorInfo,
                                                  const AdInfo&) {
    const int i = IndexOf(adUnitId);
    if (i < 0) return;
    LogInfo(Ctx(), "Applovin - Rewarded ad failed to display at index : " + std::to_string(i) +
                       " with error code: " + ErrorCodeText(errorInfo));
    _rewardedAdUnits[i].OnRewardedAdViewFail(*this);
    LogFirebaseEvent("rewarded_failed");
    // By now the unit has run its failure callback and dropped the active state, so the next load
    // starts from a finished show.
    if (_autoLoad) LoadRewardedAdAuto();
}

void RewardedAd::OnRewardedAdDisplayedEvent(const std::string& adUnitId, const AdInfo&) {
    const int i = IndexOf(adUnitId);
    if (i < 0) return;
    LogInfo(Ctx(), "Applovin - Rewarded ad displayed at index : " + std::to_string(i));
    _rewardedAdUnits[i].OnRewardedAdViewSuccess();
    LogFirebaseEvent("rewarded_showed");
}

void RewardedAd::OnRewardedAdDismissedEvent(const std::string& adUnitId, const AdInfo&) {
    const int i = IndexOf(adUnitId);
    if (i < 0) return;
    LogInfo(Ctx(), "Applovin - Rewarded ad closed at index : " + std::to_string(i));
    _rewardedAdUnits[i].OnRewardedAdClosed(*this);
    if (_autoLoad) LoadRewardedAdAuto();
}

void RewardedAd::OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const platform::max::Reward&,
                                                 const AdInfo&) {
    const int i = IndexOf(adUnitId);
    if (i < 0) return;
    LogInfo(Ctx(), "Applovin - Rewarded ad received reward at index : " + std::to_string(i));
    // The client's reward details are not read; what is granted is up to the callback given to
    // ShowRewardedAd.
    _rewardedAdUnits[i].OnRewardedAdRewardGranted();
}

void RewardedAd::OnAdRevenuePaidEvent(const std::string& adUnitId, const AdInfo& impressionData) {
    const int i = IndexOf(adUnitId);
    // An unknown identifier ends here, so revenue is reported only for units this component holds.
    if (i < 0) return;
    LogInfo(Ctx(), "Applovin - Rewarded ad paid at index : " + std::to_string(i));
    ReportRevenue(Ctx(), impressionData);
}

}  // namespace KalvorSdk::AppLovin
