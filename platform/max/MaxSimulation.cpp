/*
 * Plays the part of the ad network with one queue of timed work. Requests put their notifications
 * in that queue; a frame routine takes out the entries that are due and hands them to the
 * dispatcher when there is one, so handlers run after the requesting call has returned. Units live
 * in one list, and queued work refers to them by index. Because state can change before the work
 * runs, it is checked again there: by show number for the auto-close timer, and by generation,
 * load and visible-span counters for ad views.
 */
#include "platform/max/MaxSimulation.h"

#include "engine/core/App.h"
#include "engine/core/Context.h"
#include "engine/core/Dispatcher.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "platform/device/Device.h"

#include <algorithm>

namespace platform::max {

namespace {
bool IsAdView(Format format) { return format == Format::Banner || format == Format::MRec; }
// An ad view counts its impression (and pays) once it has been on screen this long, loaded.
constexpr double kViewImpressionSeconds = 1.0;
}  // namespace

// Without a routine scheduler no loop is started, and queued work then waits until Pump is called
// directly. The seed fixes the random sequence, so the same requests in the same order give the
// same outcomes.
MaxSimulation::MaxSimulation(engine::Context& ctx, MaxProfile profile, std::uint64_t seed)
    : ctx_(ctx), profile_(std::move(profile)), random_(seed) {
    if (ctx_.routines) pumpRoutine_ = ctx_.routines->Start(nullptr, PumpLoop());
}

// Work already handed to the dispatcher can outlive this object; clearing the shared flag makes it
// return without touching any member.
MaxSimulation::~MaxSimulation() {
    *alive_ = false;
    if (ctx_.routines && pumpRoutine_.Valid()) ctx_.routines->Stop(pumpRoutine_);
}

engine::Routine MaxSimulation::PumpLoop() {
    for (;;) {
        Pump(Now());
        co_await engine::NextFrame{};
    }
}

// Without a time source the clock stays at 0, so the pump loop releases only work scheduled with
// no delay.
double MaxSimulation::Now() const { return ctx_.time ? ctx_.time->RealtimeExact() : 0.0; }

// A context without a device counts as online.
bool MaxSimulation::Online() const {
    const auto* device = ctx_.Get<device::Device>();
    return !device || device->HasInternet();
}

// Also used when the device was offline at the request but is back when the load ends; it is
// reachable by then, so the error is NetworkError and not NoNetwork.
ErrorInfo MaxSimulation::OfflineError() const {
    const auto* device = ctx_.Get<device::Device>();
    if (device && !device->IsReachable()) return ErrorInfo{ErrorCode::NoNetwork, "No network connection"};
    return ErrorInfo{ErrorCode::NetworkError, "Network error"};
}

void MaxSimulation::SetAppPaused(bool paused) {
    if (ctx_.app) ctx_.app->SetApplicationPaused(paused);
}

// Keeps the queue sorted by due time. upper_bound places a new entry behind those with the same
// due time, so work scheduled together runs in the order it was scheduled; several methods rely on
// this to order their notifications. A negative delay counts as zero.
void MaxSimulation::Schedule(double delaySeconds, std::function<void()> work) {
    Pending entry{Now() + std::max(0.0, delaySeconds), nextSeq_++, std::move(work)};
    auto at = std::upper_bound(pending_.begin(), pending_.end(), entry.due,
                               [](double due, const Pending& p) { return due < p.due; });
    pending_.insert(at, std::move(entry));
}

void MaxSimulation::Pump(double realNow) {
    std::size_t due = 0;
    while (due < pending_.size() && pending_[due].due <= realNow) ++due;
    if (due == 0) return;
    // The due entries leave the queue before any of them runs, because work may call Schedule and
    // change pending_. Anything scheduled meanwhile, even with zero delay, waits for the next
    // Pump.
    std::vector<Pending> batch(std::make_move_iterator(pending_.begin()),
                               std::make_move_iterator(pending_.begin() + static_cast<std::ptrdiff_t>(due)));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(due));
    for (Pending& p : batch) {
        std::weak_ptr<bool> alive = alive_;
        auto work = std::move(p.work);
        auto deliver = [alive, work = std::move(work)] {
            auto a = alive.lock();
            if (a && *a) work();
        };
        if (ctx_.dispatcher)
            ctx_.dispatcher->Enqueue(std::move(deliver));
        else
            deliver();
    }
}

void MaxSimulation::Record(const char* format, const char* action, const std::string& unit,
                           nlohmann::json extra) {
    if (!ctx_.trace) return;
    // These keys are written last and replace entries of the same name in extra.
    extra["network"] = "max";
    extra["format"] = format;
    extra["action"] = action;
    extra["unit"] = unit;
    ctx_.trace->Record("ad", std::move(extra));
}

// Certain outcomes draw no random number, so a knob at 0 or 1 does not shift the sequence the
// other rolls see.
bool MaxSimulation::Roll(double probability) {
    if (probability >= 1.0) return true;
    if (probability <= 0.0) return false;
    return random_.Value() < probability;
}

// A forced outcome is used once and then erased. The load methods call this only when online, so a
// load requested offline fails without using up the forced outcome.
bool MaxSimulation::RollFill(Format format) {
    auto forced = forcedLoads_.find(format);
    if (forced != forcedLoads_.end()) {
        const bool fill = forced->second;
        forcedLoads_.erase(forced);
        return fill;
    }
    return Roll(profile_.For(format).fill);
}

// ShowFullScreen gets here only with a ready ad and a free screen; a show refused earlier leaves
// the forced failure waiting for the next one.
bool MaxSimulation::RollShowFail(Format format) {
    auto forced = forcedShowFails_.find(format);
    if (forced != forcedShowFails_.end()) {
        forcedShowFails_.erase(forced);
        return true;
    }
    return Roll(profile_.For(format).show_fail);
}

// Adds the unit on first sight. Units are not removed, so an index stays valid for queued work,
// while a reference or pointer into units_ may dangle once another unit is added.
std::size_t MaxSimulation::UnitIndex(Format format, const std::string& id) {
    for (std::size_t i = 0; i < units_.size(); ++i)
        if (units_[i].format == format && units_[i].id == id) return i;
    units_.push_back(Unit{format, id});
    return units_.size() - 1;
}

const MaxSimulation::Unit* MaxSimulation::Find(Format format, const std::string& id) const {
    for (const Unit& u : units_)
        if (u.format == format && u.id == id) return &u;
    return nullptr;
}

FullScreenNotifications& MaxSimulation::FullScreen(Format format) {
    if (format == Format::Rewarded) return Rewarded;
    if (format == Format::AppOpen) return AppOpen;
    return Interstitial;
}

AdViewNotifications& MaxSimulation::Views(Format format) { return format == Format::MRec ? MRec : Banner; }

// Reads the profile at the moment of the call, so a notification carries the values in force when
// it is raised, not when the ad was requested.
AdInfo MaxSimulation::Info(const Unit& unit) const {
    const FormatProfile& p = profile_.For(unit.format);
    AdInfo info;
    info.AdUnitIdentifier = unit.id;
    info.AdFormat = FormatLabel(unit.format);
    info.NetworkName = p.network_name;
    info.Revenue = p.revenue;
    info.Currency = p.currency;
    return info;
}

void MaxSimulation::InitializeSdk() {
    Record("sdk", "initialize", "");
    Schedule(0, [this] {
        // Set before the event is raised, so handlers already find the client initialized.
        initialized_ = true;
        Record("sdk", "initialized", "");
        OnSdkInitializedEvent.Raise(SdkConfiguration{true});
    });
}

void MaxSimulation::ShowMediationDebugger() {
    debuggerOpen_ = true;
    Record("sdk", "debugger", "");
}

std::vector<UnitState> MaxSimulation::UnitStates() const {
    std::vector<UnitState> states;
    states.reserve(units_.size());
    for (const Unit& u : units_) {
        UnitState s{u.format, u.id, "idle", false};
        if (IsAdView(u.format)) {
            s.visible = u.view.created && u.view.visible;
            // Loading is tested before loaded because a reload leaves the previous ad marked as
            // loaded until the new result arrives.
            s.state = !u.view.created  ? "destroyed"
                      : u.view.loading ? "loading"
                      : u.view.loaded  ? "loaded"
                                       : "failed";
        } else {
            // Showing comes first because the unit may load its next ad, or have it ready, while
            // the current one is still up.
            s.state = u.showing ? "showing" : u.loading ? "loading" : u.ready ? "ready" : "idle";
        }
        states.push_back(std::move(s));
    }
    return states;
}

// Holds one outcome per format; a second call before the next load replaces the first.
void MaxSimulation::ForceNextLoad(Format format, bool fill) { forcedLoads_[format] = fill; }
void MaxSimulation::ForceNextShowFail(Format format) { forcedShowFails_[format] = true; }

// Full-screen formats.

void MaxSimulation::LoadFullScreen(Format format, const std::string& id) {
    const std::size_t index = UnitIndex(format, id);
    Record(FormatKey(format), "load", id);
    Unit& unit = units_[index];
    // One load at a time per unit: a request while one is in flight is answered by that one.
    if (unit.loading) return;
    // An ad that is already waiting is reported again without a new load or roll. The check is
    // repeated in the queued work because the ad may have been shown in between, and then no
    // notification follows.
    if (unit.ready) {
        Schedule(0, [this, index] {
            const Unit& u = units_[index];
            if (!u.ready) return;
            Record(FormatKey(u.format), "loaded", u.id);
            FullScreen(u.format).OnAdLoadedEvent.Raise(u.id, Info(u));
        });
        return;
    }
    unit.loading = true;
    // Connectivity and fill are settled at the request, so rolls follow the order of requests.
    // Connectivity is tested again when the latency has passed: a fill is lost if the network
    // dropped meanwhile, and a load begun offline fails even if the network has returned.
    const bool onlineAtRequest = Online();
    const bool fill = onlineAtRequest && RollFill(format);
    Schedule(profile_.For(format).load_latency_s, [this, index, fill, onlineAtRequest] {
        Unit& u = units_[index];
        // Cleared before any event is raised, so a handler that asks for another load after a
        // failure starts a new one instead of being ignored as a duplicate.
        u.loading = false;
        if (!onlineAtRequest || !Online()) {
            const ErrorInfo error = OfflineError();
            Record(FormatKey(u.format), "load_failed", u.id, {{"error", ErrorCodeName(error.Code)}});
            FullScreen(u.format).OnAdLoadFailedEvent.Raise(u.id, error);
            return;
        }
        if (fill) {
            u.ready = true;
            Record(FormatKey(u.format), "loaded", u.id);
            FullScreen(u.format).OnAdLoadedEvent.Raise(u.id, Info(u));
        } else {
            Record(FormatKey(u.format), "load_failed", u.id, {{"error", ErrorCodeName(ErrorCode::NoFill)}});
            FullScreen(u.format).OnAdLoadFailedEvent.Raise(u.id, ErrorInfo{ErrorCode::NoFill, "No fill"});
        }
    });
}

bool MaxSimulation::IsReady(Format format, const std::string& id) const {
    const Unit* unit = Find(format, id);
    return unit && unit->ready;
}

void MaxSimulation::ShowFullScreen(Format format, const std::string& id) {
    const std::size_t index = UnitIndex(format, id);
    Record(FormatKey(format), "show", id);
    Unit& unit = units_[index];
    // One full-screen ad can be up at a time, whatever its format. This refusal and the next leave
    // the unit's ready flag alone, but a show that fails its roll below has already used up the
    // ad.
    if (screen_) return DisplayFailed(index, ErrorCode::FullscreenAdAlreadyShowing);
    if (!unit.ready) return DisplayFailed(index, ErrorCode::FullscreenAdNotReady);
    unit.ready = false;  // an ad is shown once
    if (RollShowFail(format)) return DisplayFailed(index, ErrorCode::AdDisplayFailed);

    unit.showing = true;
    const std::uint64_t showId = nextShowId_++;
    // The screen is taken at once, so a second show in the same frame is refused although the
    // displayed event has not been raised yet.
    screen_ = OnScreen{index, showId, false, false, Now()};
    Schedule(0, [this, index, showId] {
        const Unit& u = units_[index];
        const FormatProfile& p = profile_.For(u.format);
        // The ad covers the game: the application is paused until the ad leaves the screen.
        SetAppPaused(true);
        Record(FormatKey(u.format), "displayed", u.id);
        FullScreen(u.format).OnAdDisplayedEvent.Raise(u.id, Info(u));
        if (!p.no_paid_event) {
            Record(FormatKey(u.format), "paid", u.id, {{"revenue", p.revenue}, {"currency", p.currency}});
            FullScreen(u.format).OnAdRevenuePaidEvent.Raise(u.id, Info(u));
        }
        // The countdown starts when the ad is reported as displayed. The show number ties the
        // timer to this show.
        if (p.auto_close_s) Schedule(*p.auto_close_s, [this, showId] { AutoClose(showId); });
    });
}

// The failure is traced at once but raised from the queue, so a handler that retries the show does
// not run inside the failing call.
void MaxSimulation::DisplayFailed(std::size_t index, ErrorCode code) {
    Record(FormatKey(units_[index].format), "show_failed", units_[index].id,
           {{"error", ErrorCodeName(code)}});
    Schedule(0, [this, index, code] {
        const Unit& u = units_[index];
        FullScreen(u.format).OnAdDisplayFailedEvent.Raise(u.id, ErrorInfo{code, ErrorCodeName(code)},
                                                          Info(u));
    });
}

std::optional<UnitState> MaxSimulation::AdOnScreen() const {
    if (!screen_) return std::nullopt;
    const Unit& u = units_[screen_->unit];
    return UnitState{u.format, u.id, "showing", true};
}

// Counts from the accepted show call, slightly before the displayed event.
double MaxSimulation::AdOnScreenSeconds() const { return screen_ ? Now() - screen_->shownAt : 0.0; }

bool MaxSimulation::HoldOpen() {
    if (!screen_) return false;
    // Stops only the automatic close of this show; CloseAd and FailShow still end it, and the next
    // show starts without the hold.
    screen_->held = true;
    return true;
}

void MaxSimulation::AutoClose(std::uint64_t showId) {
    // Drops a timer that outlived its show. If an ad with a 5 second limit is closed by hand after
    // 3 seconds and another opens at 4, the old timer carries the earlier show number and leaves
    // the new ad up.
    if (!screen_ || screen_->showId != showId || screen_->held) return;
    // Must come before CloseAd, which clears screen_ and with it the record of an earned reward.
    // Both queue with zero delay, so the reward is reported before the ad is hidden.
    EarnReward();  // an ad watched to its end grants its reward (when it has one)
    CloseAd();
}

bool MaxSimulation::EarnReward() {
    if (!screen_ || screen_->rewardEarned) return false;
    const std::size_t index = screen_->unit;
    const Unit& unit = units_[index];
    if (unit.format != Format::Rewarded || !profile_.For(unit.format).reward) return false;
    screen_->rewardEarned = true;
    // With reward_after_close the reward is only marked as earned here, and CloseAd delivers it.
    if (!profile_.For(unit.format).reward_after_close) Schedule(0, [this, index] { DeliverReward(index); });
    return true;
}

void MaxSimulation::DeliverReward(std::size_t index) {
    const Unit& u = units_[index];
    const int times = profile_.For(u.format).reward_twice ? 2 : 1;
    for (int i = 0; i < times; ++i) {
        Record(FormatKey(u.format), "reward", u.id);
        FullScreen(u.format).OnAdReceivedRewardEvent.Raise(u.id, Reward{"coins", 1}, Info(u));
    }
}

bool MaxSimulation::CloseAd() {
    if (!screen_) return false;
    const std::size_t index = screen_->unit;
    // Read before the reset, which discards rewardEarned.
    const bool lateReward = screen_->rewardEarned && profile_.For(units_[index].format).reward_after_close;
    // Frees the screen immediately. A show started right after this queues its displayed step
    // behind the close step, so the application is resumed first and then paused again for the new
    // ad.
    screen_.reset();
    Schedule(0, [this, index, lateReward] {
        Unit& u = units_[index];
        u.showing = false;
        Record(FormatKey(u.format), "close", u.id);
        FullScreen(u.format).OnAdHiddenEvent.Raise(u.id, Info(u));
        // As on a phone, the game hears of the close before it is resumed.
        SetAppPaused(false);
        if (lateReward) DeliverReward(index);
    });
    return true;
}

bool MaxSimulation::FailShow() {
    if (!screen_) return false;
    const std::size_t index = screen_->unit;
    screen_.reset();
    units_[index].showing = false;
    DisplayFailed(index, ErrorCode::AdDisplayFailed);
    // Queued after the failure event, so the game hears of the failure before it is resumed.
    Schedule(0, [this] { SetAppPaused(false); });
    return true;
}

// Ad views.

MaxSimulation::Unit* MaxSimulation::FindCreatedView(Format format, const std::string& id) {
    // Destroyed views are skipped, which turns calls on a view that was never created or is
    // already destroyed into no-ops.
    for (Unit& u : units_)
        if (u.format == format && u.id == id && u.view.created) return &u;
    return nullptr;
}

const MaxSimulation::AdView* MaxSimulation::FindAdView(Format format, const std::string& id) const {
    const Unit* unit = Find(format, id);
    // Unlike FindCreatedView, this also returns the view of a destroyed unit. The pointer is good
    // only until another unit is added.
    return unit ? &unit->view : nullptr;
}

void MaxSimulation::CreateView(Format format, const std::string& id, int position) {
    const std::size_t index = UnitIndex(format, id);
    Unit& unit = units_[index];
    // Creating again replaces the view: a load still in flight for the old one is dropped.
    ++unit.generation;
    // The creation count is carried over; the rest of the old view, such as its extras, width and
    // background, is discarded.
    const int creations = unit.view.creations + 1;
    unit.view = AdView{};
    unit.view.created = true;
    unit.view.autoRefresh = true;
    unit.view.position = position;
    unit.view.creations = creations;
    Record(FormatKey(format), "create", id,
           {{"position", format == Format::MRec ? PositionName(static_cast<AdViewPosition>(position))
                                                : PositionName(static_cast<BannerPosition>(position))}});
    StartViewLoad(index);
}

void MaxSimulation::StartViewLoad(std::size_t index) {
    Unit& unit = units_[index];
    Record(FormatKey(unit.format), "load", unit.id);
    unit.view.loading = true;
    const bool onlineAtRequest = Online();
    const bool fill = onlineAtRequest && RollFill(unit.format);
    const std::uint64_t generation = unit.generation;
    // Numbers the load so that only the newest one may report. The previous ad keeps its loaded
    // flag meanwhile, but its pending impression and refresh timers no longer match and lapse.
    const std::uint64_t load = ++unit.viewLoads;
    Schedule(profile_.For(unit.format).load_latency_s, [this, index, fill, onlineAtRequest, generation,
                                                        load] {
        Unit& u = units_[index];
        if (u.generation != generation || !u.view.created || u.viewLoads != load) return;
        u.view.loading = false;
        AdViewNotifications& views = Views(u.format);
        if (!onlineAtRequest || !Online()) {
            // A failed load arms no refresh timer, so the view does not retry by itself; a call to
            // RefreshAdView or a new creation starts the next load.
            u.view.loaded = false;
            const ErrorInfo error = OfflineError();
            Record(FormatKey(u.format), "load_failed", u.id, {{"error", ErrorCodeName(error.Code)}});
            views.OnAdLoadFailedEvent.Raise(u.id, error);
            return;
        }
        if (fill) {
            u.view.loaded = true;
            u.viewPaid = false;
            Record(FormatKey(u.format), "loaded", u.id);
            views.OnAdLoadedEvent.Raise(u.id, Info(u));
            // Armed after the event because a handler may show, hide or destroy the view. If it
            // has just shown it, SetVisible armed the timer already and this call finds nothing to
            // do.
            ArmViewImpression(index);
            ArmViewRefresh(index);
        } else {
            u.view.loaded = false;
            Record(FormatKey(u.format), "load_failed", u.id, {{"error", ErrorCodeName(ErrorCode::NoFill)}});
            views.OnAdLoadFailedEvent.Raise(u.id, ErrorInfo{ErrorCode::NoFill, "No fill"});
        }
    });
}

void MaxSimulation::ArmViewImpression(std::size_t index) {
    Unit& u = units_[index];
    if (!u.view.created || !u.view.visible || !u.view.loaded || u.viewPaid) return;
    // Allows one timer per load and visible span, since both a finished load and a show call lead
    // here. Shown at 10.0, hidden at 10.4 and shown again at 10.6, a view gets a second timer: the
    // one due at 11.0 sees a newer span and lapses, and the one due at 11.6 pays.
    if (u.armedLoad == u.viewLoads && u.armedSpan == u.visibleSpan) return;
    u.armedLoad = u.viewLoads;
    u.armedSpan = u.visibleSpan;
    const std::uint64_t generation = u.generation, load = u.viewLoads, span = u.visibleSpan;
    Schedule(kViewImpressionSeconds, [this, index, generation, load, span] {
        Unit& v = units_[index];
        if (v.generation != generation || v.viewLoads != load || v.visibleSpan != span) return;
        if (!v.view.created || !v.view.visible || !v.view.loaded || v.viewPaid) return;
        // Set even when paid events are off, so the impression counts as done and is not timed
        // again for this load.
        v.viewPaid = true;
        const FormatProfile& p = profile_.For(v.format);
        if (p.no_paid_event) return;
        Record(FormatKey(v.format), "paid", v.id, {{"revenue", p.revenue}, {"currency", p.currency}});
        Views(v.format).OnAdRevenuePaidEvent.Raise(v.id, Info(v));
    });
}

void MaxSimulation::ArmViewRefresh(std::size_t index) {
    const Unit& unit = units_[index];
    const auto& refresh = profile_.For(unit.format).refresh_s;
    if (!refresh) return;
    const std::uint64_t generation = unit.generation, load = unit.viewLoads;
    Schedule(*refresh, [this, index, generation, load] {
        Unit& u = units_[index];
        // A newer load arms its own timer, so the older one ends here and timers do not pile up.
        if (u.generation != generation || u.viewLoads != load || !u.view.created || !u.view.loaded) return;
        // A hidden view, a stopped refresh or an offline device keeps its ad and tries later.
        if (!u.view.visible || !u.view.autoRefresh || !Online()) {
            // Waits another full interval: with refresh_s 30, a view hidden at the 30 second mark
            // is tried again at 60, even if it is shown at 31.
            ArmViewRefresh(index);
            return;
        }
        Record(FormatKey(u.format), "refresh", u.id);
        StartViewLoad(index);
    });
}

void MaxSimulation::SetBannerExtraParameter(const std::string& id, const std::string& key,
                                            const std::string& value) {
    if (Unit* u = FindCreatedView(Format::Banner, id)) u->view.extras[key] = value;
}

void MaxSimulation::SetBannerWidth(const std::string& id, float widthDp) {
    if (Unit* u = FindCreatedView(Format::Banner, id)) u->view.widthDp = widthDp;
}

void MaxSimulation::SetBannerBackgroundColor(const std::string& id, Color color) {
    Unit* u = FindCreatedView(Format::Banner, id);
    // An MREC gets the colour only when no created banner has the same identifier.
    if (!u) u = FindCreatedView(Format::MRec, id);
    if (u) u->view.background = color;
}

void MaxSimulation::SetVisible(Format format, const std::string& id, bool visible) {
    Unit* u = FindCreatedView(format, id);
    if (!u) return;
    // Only a change from visible to hidden ends the span, so repeated hide calls count once and a
    // repeated show does not restart the impression second.
    if (u->view.visible && !visible) ++u->visibleSpan;
    u->view.visible = visible;
    Record(FormatKey(format), visible ? "show" : "hide", id);
    if (visible) ArmViewImpression(static_cast<std::size_t>(u - units_.data()));
}

void MaxSimulation::Move(Format format, const std::string& id, int position) {
    Unit* u = FindCreatedView(format, id);
    if (!u) return;
    u->view.position = position;
    Record(FormatKey(format), "move", id);
}

void MaxSimulation::StartAutoRefresh(Format format, const std::string& id) {
    // Starts no load itself; a refresh timer that is already waiting sees the flag when it next
    // falls due.
    if (Unit* u = FindCreatedView(format, id)) u->view.autoRefresh = true;
}

void MaxSimulation::RefreshAdView(Format format, const std::string& id) {
    Unit* u = FindCreatedView(format, id);
    // Visibility is not tested, so unlike the timed refresh this also reloads a hidden view.
    if (!u || !u->view.autoRefresh || u->view.loading || !Online()) return;
    StartViewLoad(static_cast<std::size_t>(u - units_.data()));
}

void MaxSimulation::DestroyView(Format format, const std::string& id) {
    Unit* u = FindCreatedView(format, id);
    if (!u) return;
    // Makes loads, impressions and refreshes still in the queue lapse without a notification. The
    // unit itself stays listed, as "destroyed", and can be created again.
    ++u->generation;
    u->view.created = false;
    u->view.loading = false;
    u->view.loaded = false;
    u->view.visible = false;
    Record(FormatKey(format), "destroy", id);
}

}  // namespace platform::max
