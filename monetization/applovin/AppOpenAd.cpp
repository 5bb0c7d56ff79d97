/*
 * Loads, shows and reloads MAX app-open ads. The first load subscribes the component to the
 * client's notifications and maps each ad unit ID to its place in the list; later notifications
 * arrive by ID, are matched to a unit and passed on to it. Two retry chains exist: a unit repeats
 * its own load when its flags ask for it, and the component's automatic chain moves on to the next
 * unit. Both wait through ApplovinManager::ReloadAd and keep their own attempt count and routine
 * handle. A show needs an earlier load, and takes the unit in _loadedAdIndex.
 */
#include "monetization/applovin/AppOpenAd.h"

#include "engine/core/Context.h"
#include "monetization/applovin/ApplovinManager.h"
#include "monetization/core/AdsManager.h"
#include "monetization/core/FullScreenArbiter.h"
#include "platform/max/MaxClient.h"

namespace KalvorSdk::AppLovin {

using Monetization::AD_TYPE;
using Monetization::FullScreenArbiter;
using Monetization::FullScreenFormat;
using platform::max::AdInfo;
using platform::max::ErrorInfo;

namespace {
// Marks an app-open ad as up or over, in the manager's flag and in the arbiter that ShowAppOpenAd
// consults. A show sets the mark, and both a close and a failed display clear it, so each way out
// of a show must come through here. Without a live manager neither of the two is touched.
void SetActive(engine::Context& ctx, bool active) {
    auto* manager = ApplovinManager::Main.Get();
    if (!manager) return;
    manager->AppOpenAdActive = active;
    if (active) {
        FullScreenArbiter::Began(ctx, AD_TYPE::APPLOVIN, FullScreenFormat::AppOpen);
    } else {
        FullScreenArbiter::Ended(ctx, AD_TYPE::APPLOVIN, FullScreenFormat::AppOpen);
    }
}
}  // namespace

// Unit operations.

void AppOpenAdUnit::LoadAppOpenAd(AppOpenAd& owner, bool reloadAppOpenAdOnLoadFail,
                                  bool reloadAppOpenAdOnComplete, Callback onAppOpenAdLoadSuccess,
                                  Callback onAppOpenAdLoadFail, Callback onAppOpenAdViewSuccess,
                                  Callback onAppOpenAdViewFail, Callback onAppOpenAdClosed) {
    // Flags and callbacks are stored before the client is asked to load, so a notification that
    // arrives during that call already finds the new ones.
    _reloadAppOpenAdOnLoadFail = reloadAppOpenAdOnLoadFail;
    _reloadAppOpenAdOnComplete = reloadAppOpenAdOnComplete;
    _onAppOpenAdLoadSuccess = std::move(onAppOpenAdLoadSuccess);
    _onAppOpenAdLoadFail = std::move(onAppOpenAdLoadFail);
    _onAppOpenAdViewSuccess = std::move(onAppOpenAdViewSuccess);
    _onAppOpenAdViewFail = std::move(onAppOpenAdViewFail);
    _onAppOpenAdClosed = std::move(onAppOpenAdClosed);
    if (auto* client = MaxClientOf(owner.Ctx())) client->LoadAppOpenAd(AdUnitID);
}

// Checks readiness again, although the component has just done so, because the scene's open event
// runs between the two checks and may change things.
void AppOpenAdUnit::ShowAppOpenAd(AppOpenAd& owner, const Callback& onAdNotAvailable) {
    if (!IsAdAvailable(owner)) {
        Run(onAdNotAvailable);
        return;
    }
    // The facade puts away every banner slot the game shows, and gives them back when the ad
    // ends; without a facade, the MAX banners are hidden as before.
    if (auto* facade = Monetization::AdsManager::Instance.Get()) {
        facade->HoldBannersForFullScreen();
    } else if (auto* manager = ApplovinManager::Main.Get()) {
        manager->ToggleBannerAd(-1, false);
    }
    // The mark goes up before the client call, so a notification raised inside that call clears it
    // afterwards and not before it was set.
    SetActive(owner.Ctx(), true);
    if (auto* client = MaxClientOf(owner.Ctx())) client->ShowAppOpenAd(AdUnitID);
}

bool AppOpenAdUnit::IsAdAvailable(const AppOpenAd& owner) const {
    const auto* client = MaxClientOf(owner.Ctx());
    return client && client->IsAppOpenAdReady(AdUnitID);
}

// Repeats the last load with the same flags and callbacks. LoadAppOpenAd takes its callbacks by
// value, so the members are copied before they are assigned again; with rvalue or reference
// parameters the unit would be moving from its own fields.
void AppOpenAdUnit::ReloadAppOpenAd(AppOpenAd& owner) {
    LoadAppOpenAd(owner, _reloadAppOpenAdOnLoadFail, _reloadAppOpenAdOnComplete, _onAppOpenAdLoadSuccess,
                  _onAppOpenAdLoadFail, _onAppOpenAdViewSuccess, _onAppOpenAdViewFail, _onAppOpenAdClosed);
}

// Zeroes the attempt count and cancels a waiting retry together, so a retry left from an earlier
// failure can't start a load after this unit has one.
void AppOpenAdUnit::ResetAppOpenAdRetries() {
    _appOpenRetryAttempt = 0;
    if (auto* manager = ApplovinManager::Main.Get()) manager->StopReloading(_appOpenAdReloadRoutine);
}

void AppOpenAdUnit::OnAppOpenAdLoadSuccess() {
    ResetAppOpenAdRetries();
    Run(_onAppOpenAdLoadSuccess);
}

void AppOpenAdUnit::OnAppOpenAdLoadFail(AppOpenAd& owner, int index) {
    if (_reloadAppOpenAdOnLoadFail) {
        // The count is read before it is raised: the first failure after a reset asks RetryDelay
        // for attempt 0, the second for attempt 1.
        const int delay = RetryDelay(_appOpenRetryAttempt++);
        if (auto* manager = ApplovinManager::Main.Get()) {
            // The retry runs later, so it holds a Ref and an index rather than a pointer to this
            // unit: the units live by value in a vector, and a pointer would dangle if the vector
            // reallocated. Both are tested again when the wait is over.
            const engine::Ref<AppOpenAd> ad(&owner);
            manager->StopReloading(_appOpenAdReloadRoutine);  // at most one pending retry
            _appOpenAdReloadRoutine = manager->ReloadAd(
                static_cast<float>(delay),
                [ad, index] {
                    if (ad && ad->ValidIndex(index)) ad->_appOpenAdUnits[index].ReloadAppOpenAd(*ad);
                },
                [ad, index] {
                    // Runs when the wait ends without a connection. The manager has queued the
                    // reload by then, and the attempts count from 0 again.
                    if (ad && ad->ValidIndex(index)) ad->_appOpenAdUnits[index].ResetAppOpenAdRetries();
                });
        }
    }
    // Runs on each failed attempt, retries included, because a reload keeps the same callbacks.
    Run(_onAppOpenAdLoadFail);
}

// A failed display ends the show just as a close does: the unit reloads if asked to, the caller is
// told, and the active mark is cleared last.
void AppOpenAdUnit::OnAppOpenAdViewFail(AppOpenAd& owner) {
    if (_reloadAppOpenAdOnComplete) ReloadAppOpenAd(owner);
    Run(_onAppOpenAdViewFail);
    SetActive(owner.Ctx(), false);
}

void AppOpenAdUnit::OnAppOpenAdViewSuccess() { Run(_onAppOpenAdViewSuccess); }

// The reload is requested first, and the callback runs while AppOpenAdActive is still set; code
// that waits for the flag to drop must not expect that inside the callback.
void AppOpenAdUnit::OnAppOpenAdClosed(AppOpenAd& owner) {
    if (_reloadAppOpenAdOnComplete) ReloadAppOpenAd(owner);
    Run(_onAppOpenAdClosed);
    SetActive(owner.Ctx(), false);
}

// The component.

void AppOpenAd::OnApplicationPause(bool paused) {
    // Only the return to the foreground (paused is false) leads to a show. It takes the same path
    // as a requested one, so it is also held back while another full-screen ad is up.
    if (!paused && !RestrictBackgroundAppOpen) ShowAppOpenAd(nullptr);
}

// Runs its body once, on the first load. A second pass would add every handler again, and each
// notification would then be handled twice.
void AppOpenAd::InitializeAppOpenAd() {
    if (_initialized) return;
    if (auto* client = MaxClientOf(Ctx())) {
        // The handlers stay with the client, which may outlive this component, so each one holds a
        // Ref and tests it before the call.
        const engine::Ref<AppOpenAd> self(this);
        auto& n = client->AppOpen;
        n.OnAdLoadedEvent.Add([self](const std::string& id, const AdInfo& info) {
            if (self) self->OnAppOpenAdLoadedEvent(id, info);
        });
        n.OnAdLoadFailedEvent.Add([self](const std::string& id, const ErrorInfo& error) {
            if (self) self->OnAppOpenAdFailedEvent(id, error);
        });
        n.OnAdDisplayFailedEvent.Add(
            [self](const std::string& id, const ErrorInfo& error, const AdInfo& info) {
                if (self) self->OnAppOpenAdFailedToDisplayEvent(id, error, info);
            });
        n.OnAdDisplayedEvent.Add([self](const std::string& id, const AdInfo& info) {
            if (self) self->OnAppOpenAdDisplayedEvent(id, info);
        });
        n.OnAdHiddenEvent.Add([self](const std::string& id, const AdInfo& info) {
            if (self) self->OnAppOpenAdDismissedEvent(id, info);
        });
        n.OnAdRevenuePaidEvent.Add([self](const std::string& id, const AdInfo& info) {
            if (self) self->OnAdRevenuePaidEvent(id, info);
        });
    }
    // The map is a snapshot of the list, so units must be in place before the first load. emplace
    // keeps the first entry: if units 0 and 2 share an ID, notifications for it go to unit 0.
    for (int i = 0; i < static_cast<int>(_appOpenAdUnits.size()); ++i)
        _appOpenAdIndexes.emplace(_appOpenAdUnits[i].AdUnitID, i);
    _initialized = true;
}

// Returns -1 for an ID that isn't one of these units, and the handlers below then ignore the
// notification. The range test covers a list that has become shorter since the map was built.
int AppOpenAd::IndexOf(const std::string& adUnitId) const {
    auto it = _appOpenAdIndexes.find(adUnitId);
    return it == _appOpenAdIndexes.end() || !ValidIndex(it->second) ? -1 : it->second;
}

// Returns the current index and moves the cursor on, back to 0 after the last unit: with three
// units the calls give 0, 1, 2, 0. An empty list gives 0, which LoadAppOpenAd rejects as out of
// range.
int AppOpenAd::AdIDIndex() {
    const int i = _adIDIndex;
    _adIDIndex = i + 1 >= static_cast<int>(_appOpenAdUnits.size()) ? 0 : i + 1;
    return i;
}

void AppOpenAd::LoadAppOpenAdAuto() {
    // This load is the automatic chain's next step: a retry still waiting would start a second.
    if (auto* manager = ApplovinManager::Main.Get()) manager->StopReloading(_appOpenAdReloadRoutine);
    // From here on, a failed load, a failed display or a close makes the component start the next
    // load by itself; nothing in this file turns it off again.
    _autoLoad = true;
    const int i = AdIDIndex();
    // Both unit flags are false so that the unit doesn't reload itself beside the component's
    // chain.
    LoadAppOpenAd(i, false, false, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void AppOpenAd::LoadAppOpenAdManual(int adIndex) {
    // The unit repeats this load by itself after a failure, but not after the ad has been shown.
    LoadAppOpenAd(adIndex, true, false, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void AppOpenAd::LoadAppOpenAd(int adIndex, bool reloadAppOpenAdOnLoadFail, bool reloadAppOpenAdOnComplete,
                              Callback onAppOpenAdLoadSuccess, Callback onAppOpenAdLoadFail,
                              Callback onAppOpenAdViewSuccess, Callback onAppOpenAdViewFail,
                              Callback onAppOpenAdClosed) {
    // Must come before the load, or the client's answer would find no handler and no index.
    InitializeAppOpenAd();
    if (!ValidIndex(adIndex)) {
        LogWarning(Ctx(), "AppOpen ad index out of range: " + std::to_string(adIndex));
        return;
    }
    AppOpenAdUnit& unit = _appOpenAdUnits[adIndex];
    const std::string at = std::to_string(adIndex);
    if (IsAdAvailable(adIndex)) {
        LogInfo(Ctx(), "AppOpen ad at index : " + at + " with ID : " + unit.AdUnitID + " already loaded");
        // A unit that is already loaded becomes the one to show. No request is sent, so the unit
        // keeps the flags and callbacks of its earlier load.
        _loadedAdIndex = adIndex;
        return;
    }
    LogInfo(Ctx(), "Loading AppOpen ad at index : " + at + " with ID : " + unit.AdUnitID);
    unit.LoadAppOpenAd(*this, reloadAppOpenAdOnLoadFail, reloadAppOpenAdOnComplete,
                       std::move(onAppOpenAdLoadSuccess), std::move(onAppOpenAdLoadFail),
                       std::move(onAppOpenAdViewSuccess), std::move(onAppOpenAdViewFail),
                       std::move(onAppOpenAdClosed));
}

void AppOpenAd::ShowAppOpenAd(Callback onAdNotAvailable) {
    LogInfo(Ctx(), std::string("Applovin AppOpen Initizlied") + (_initialized ? "True" : "False"));
    if (!_initialized) {
        // Nothing loaded yet: the caller hears so and can turn to the other network.
        Run(onAdNotAvailable);
        return;
    }
    // A local copy, because the open event's handlers may start a load that changes
    // _loadedAdIndex; the check, the show and the log must all mean the same unit.
    const int index = _loadedAdIndex;
    const std::string at = std::to_string(index);
    // No app-open over any full-screen ad of either network, another app-open included.
    if (IsAdAvailable(index) && !FullScreenArbiter::Busy()) {
        // The scene hears of the opening before the client is asked to show. The matching close
        // event comes from either the dismissed or the failed-to-display handler.
        _onAppOpenAdOpen.Invoke();
        _appOpenAdUnits[index].ShowAppOpenAd(*this, onAdNotAvailable);
        LogInfo(Ctx(), "Showing AppOpen ad at index : " + at + " with ID : " + UnitID(index));
        return;
    }
    Run(onAdNotAvailable);
    LogWarning(Ctx(), "AppOpen ad not ready at index : " + at + " with ID : " + UnitID(index));
}

bool AppOpenAd::IsAdAvailable(int adIndex) const {
    // -1 stands for the last loaded unit; other values are taken as they are, and one out of range
    // reads as not available.
    const int index = adIndex == -1 ? _loadedAdIndex : adIndex;
    return ValidIndex(index) && _appOpenAdUnits[index].IsAdAvailable(*this);
}

void AppOpenAd::ResetAppOpenAdRetries() {
    _appOpenRetryAttempt = 0;
    if (auto* manager = ApplovinManager::Main.Get()) manager->StopReloading(_appOpenAdReloadRoutine);
}

void AppOpenAd::OnAppOpenAdLoadedEvent(const std::string& adUnitId, const AdInfo&) {
    const int i = IndexOf(adUnitId);
    if (i < 0) return;
    LogInfo(Ctx(), "AppOpen ad loaded at index : " + std::to_string(i));
    _appOpenAdUnits[i].OnAppOpenAdLoadSuccess();
    _loadedAdIndex = i;
    // Only the automatic chain uses the component's own count and routine; the unit has just reset
    // its own pair.
    if (_autoLoad) ResetAppOpenAdRetries();
}

void AppOpenAd::OnAppOpenAdFailedEvent(const std::string& adUnitId, const ErrorInfo& errorInfo) {
    const int i = IndexOf(adUnitId);
    if (i < 0) return;
    const std::string code = ErrorCodeText(errorInfo);
    LogWarning(Ctx(),
               "AppOpen ad failed to load at index : " + std::to_string(i) + " with error code: " + code);
    // The unit handles its failure first, with its own retry if its flag is set; the component's
    // retry below is separate and needs _autoLoad.
    _appOpenAdUnits[i].OnAppOpenAdLoadFail(*this, i);
    if (!_autoLoad) return;
    const int delay = RetryDelay(_appOpenRetryAttempt++);
    if (auto* manager = ApplovinManager::Main.Get()) {
        const engine::Ref<AppOpenAd> self(this);
        manager->StopReloading(_appOpenAdReloadRoutine);
        _appOpenAdReloadRoutine = manager->ReloadAd(
            static_cast<float>(delay),
            [self] {
                // The retry doesn't repeat the failed unit: LoadAppOpenAdAuto takes the next
                // index, so with two units a failure of unit 0 is followed by a load of unit 1.
                if (self) self->LoadAppOpenAdAuto();
            },
            [self] {
                if (self) self->ResetAppOpenAdRetries();
            });
    }
    LogInfo(Ctx(), "Load failed: " + code + "\nRetrying in " + std::to_string(delay) + "s...");
}

void AppOpenAd::OnAppOpenAdFailedToDisplayEvent(const std::string& adUnitId, const ErrorInfo& errorInfo,
                                                const AdInfo&) {
    const int i = IndexOf(adUnitId);
    if (i < 0) return;
    LogInfo(Ctx(), "AppOpen ad failed to display at index : " + std::to_string(i) +
                       " with error code: " + ErrorCodeText(errorInfo));
    // The open event has already been raised for this show, so the close event is raised here too,
    // and scene actions that come in pairs stay balanced.
    _onAppOpenAdClose.Invoke();
    _appOpenAdUnits[i].OnAppOpenAdViewFail(*this);
    if (_autoLoad) LoadAppOpenAdAuto();
}

void AppOpenAd::OnAppOpenAdDisplayedEvent(const std::string& adUnitId, const AdInfo&) {
    const int i = IndexOf(adUnitId);
    if (i < 0) return;
    LogInfo(Ctx(), "AppOpen ad displayed at applovine : " + std::to_string(i));
    _appOpenAdUnits[i].OnAppOpenAdViewSuccess();
}

void AppOpenAd::OnAppOpenAdDismissedEvent(const std::string& adUnitId, const AdInfo&) {
    const int i = IndexOf(adUnitId);
    if (i < 0) return;
    LogInfo(Ctx(), "AppOpen ad closed at applovine : " + std::to_string(i));
    _onAppOpenAdClose.Invoke();
    _appOpenAdUnits[i].OnAppOpenAdClosed(*this);
    // Comes after the unit has cleared the active mark. The next load goes to the next unit in
    // turn, not necessarily to the one just closed.
    if (_autoLoad) LoadAppOpenAdAuto();
}

void AppOpenAd::OnAdRevenuePaidEvent(const std::string& adUnitId, const AdInfo& impressionData) {
    const int i = IndexOf(adUnitId);
    if (i < 0) return;
    LogInfo(Ctx(), "AppOpen ad paid at index : " + std::to_string(i));
    ReportRevenue(Ctx(), impressionData);
}

}  // namespace KalvorSdk::AppLovin
