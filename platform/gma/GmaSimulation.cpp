/*
 * Turns ad and consent calls into timed steps: a call writes a trace record and queues a closure
 * with After, and RunDue later runs whatever has come due in time order. A finished step settles
 * its outcome, changes state first and then reports through Deliver or, for consent,
 * RunOffMainThread. A full-screen ad goes from Load through Show and Present to Close, while a
 * banner reloads and counts impressions on its own timers. Clients own the ad, banner and form
 * objects; the simulation keeps weak references to them, and they check its life token before they
 * touch it.
 */
#include "platform/gma/GmaSimulation.h"

#include "engine/core/App.h"
#include "engine/core/Context.h"
#include "engine/core/Dispatcher.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "platform/device/Device.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace platform::gma {

namespace {

// Fixed latencies of the steps the profile does not time.
constexpr double kInitializeSeconds = 0.1;
// Update and LoadForm take one such step each, so a client that runs them in turn waits at least
// 0.2 s before it has a form.
constexpr double kConsentStepSeconds = 0.1;
// A banner counts an impression after it has been on screen this long, loaded.
constexpr double kBannerImpressionSeconds = 1.0;

// Picks the profile entry that a format is simulated with. The mrec flag matters for banners
// alone; the full-screen formats ignore it, so their callers pass false.
ProfileFormat ProfileFormatOf(AdFormat format, bool mrec) {
    switch (format) {
        case AdFormat::Interstitial:
            return ProfileFormat::Interstitial;
        case AdFormat::Rewarded:
            return ProfileFormat::Rewarded;
        case AdFormat::RewardedInterstitial:
            return ProfileFormat::RewardedInterstitial;
        case AdFormat::AppOpen:
            return ProfileFormat::AppOpen;
        case AdFormat::Banner:
            return mrec ? ProfileFormat::Mrec : ProfileFormat::Banner;
    }
    // Reached just by a value that no case names; such a value is treated as an interstitial.
    return ProfileFormat::Interstitial;
}

bool IsRewardedFormat(AdFormat format) {
    return format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial;
}

// The answer when the network was reached but the draw or a forced outcome gave no ad, as opposed
// to NetworkError below.
AdError NoFillError() { return AdError{3, "No fill."}; }
// What a load gets when the request cannot reach the network.
AdError NetworkError() { return AdError{kErrorCodeNetworkError, "Network error."}; }

}  // namespace

// A loaded full-screen ad.
class GmaSimulation::SimFullScreenAd : public FullScreenAd,
                                       public std::enable_shared_from_this<SimFullScreenAd> {
public:
    // An ad moves from Loaded to Showing to OnScreen to Done, or from Showing straight to Done
    // when the show fails. Destroy can cut in at any point. No path leads back to Loaded, so each
    // ad can be shown once and the client must load another.
    enum class State { Loaded, Showing, OnScreen, Done, Destroyed };

    SimFullScreenAd(GmaSimulation& sim, AdFormat format, std::string unit, FormatProfile profile,
                    ResponseInfo info)
        : sim_(&sim),
          life_(sim.Life()),
          format_(format),
          unit_(std::move(unit)),
          profile_(std::move(profile)),
          info_(std::move(info)) {}

    AdFormat Format() const override { return format_; }
    // Turns false as soon as Show is accepted, before the ad is on screen, and also once the
    // simulation is gone.
    bool CanShowAd() const override { return state_ == State::Loaded && Alive(); }
    std::string GetAdUnitID() const override { return unit_; }
    ResponseInfo GetResponseInfo() const override { return info_; }

    void Show(std::function<void(const Reward&)> onUserEarnedReward) override {
        if (!Alive()) return;
        GmaSimulation& sim = *sim_;
        auto self = shared_from_this();
        // A refused show leaves the state alone, so a second Show on an ad that is Showing or
        // OnScreen raises a failure without disturbing the first one.
        if (state_ != State::Loaded) {
            sim.TraceAd(format_, false, "show_fail", unit_, {{"reason", "not ready"}});
            sim.Deliver([self] {
                self->OnAdFullScreenContentFailed.Raise(AdError{1, "The ad is not ready to be shown."});
            });
            return;
        }
        onReward_ = std::move(onUserEarnedReward);
        // Set before the timer is queued, so that a second Show in the same frame is refused. If
        // Destroy comes before the timer fires, Present finds another state and does nothing.
        state_ = State::Showing;
        sim.TraceAd(format_, false, "show", unit_);
        // The outcome comes a moment later, as the ad's activity starts on a phone.
        sim.After(0, [self] { self->Present(); });
    }

    void Destroy() override {
        // The slot is cleared only if it still holds this ad, so destroying one ad cannot drop
        // another from the screen.
        if (state_ == State::OnScreen && Alive() && sim_->onScreen_.lock().get() == this)
            sim_->onScreen_.reset();
        state_ = State::Destroyed;
    }

    bool OnScreen() const { return state_ == State::OnScreen; }

    // Control.
    void Close() {
        if (state_ != State::OnScreen || !Alive()) return;
        // The state and the slot change before the event goes out, because Deliver may run the
        // handler at once. A handler that asks HasShownAd, or calls Close again, must find the ad
        // already gone.
        state_ = State::Done;
        sim_->onScreen_.reset();
        sim_->TraceAd(format_, false, "close", unit_);
        auto self = shared_from_this();
        sim_->Deliver([self] { self->OnAdFullScreenContentClosed.Raise(); });
        // As on a phone, the game hears of the close before it is resumed.
        sim_->RaiseAppPause(false);
        // A reward that Earn held back comes last, after the closed event and the request to
        // resume, so clients must cope with a reward that follows the close.
        if (rewardAfterClose_) {
            rewardAfterClose_ = false;
            GrantNow();
        }
    }

    // Grants the reward at most once per ad. A close without an earlier Earn gives no reward,
    // which is how a user who leaves early is simulated.
    void Earn() {
        if (state_ != State::OnScreen || !Alive() || earned_) return;
        // Marked before the reward checks, so an ad that has nothing to grant also counts as
        // earned and later calls return at once.
        earned_ = true;
        if (!IsRewardedFormat(format_) || !profile_.reward || !onReward_) return;
        if (profile_.reward_after_close) {
            rewardAfterClose_ = true;
            return;
        }
        GrantNow();
    }

    // Ends an ad that had already opened with a failure instead of a close. A reward held back for
    // the close is not granted, since Close no longer acts once the state is Done.
    void FailWhileShowing() {
        if (state_ != State::OnScreen || !Alive()) return;
        state_ = State::Done;
        sim_->onScreen_.reset();
        Fail(AdError{0, "The ad failed to show full screen content."});
        sim_->RaiseAppPause(false);
    }

private:
    // Must be true before sim_ is followed: clients can hold the ad longer than the simulation
    // lives, and sim_ is a plain pointer.
    bool Alive() const { return !life_.expired(); }

    void Present() {
        if (state_ != State::Showing || !Alive()) return;
        GmaSimulation& sim = *sim_;
        // Checked here and not in Show, because two ads may both be Showing. The first to be
        // presented takes the screen; the second fails with code 2 and is used up.
        if (sim.HasShownAd()) {
            state_ = State::Done;
            Fail(AdError{2, "An ad is already showing."});
            return;
        }
        if (sim.Draw(profile_.show_fail)) {
            state_ = State::Done;
            Fail(AdError{0, "The ad failed to show full screen content."});
            return;
        }
        // HasShownAd needs both this state and the slot below, so the two are set together before
        // anything is reported.
        state_ = State::OnScreen;
        sim.onScreen_ = shared_from_this();
        auto self = shared_from_this();
        // The ad covers the game: the application is paused until the ad leaves the screen.
        sim.RaiseAppPause(true);
        sim.TraceAd(format_, false, "open", unit_);
        sim.Deliver([self] { self->OnAdFullScreenContentOpened.Raise(); });
        sim.TraceAd(format_, false, "impression", unit_);
        sim.Deliver([self] { self->OnAdImpressionRecorded.Raise(); });
        if (!profile_.no_paid_event) {
            const AdValue value{profile_.revenue_micros, profile_.currency, AdValue::PrecisionType::Precise};
            sim.TraceAd(format_, false, "paid", unit_,
                        {{"value_micros", value.Value}, {"currency", value.CurrencyCode}});
            sim.Deliver([self, value] { self->OnAdPaid.Raise(value); });
        }
        if (profile_.auto_close_s) {
            sim.After(*profile_.auto_close_s, [self] {
                // The hold is read when the timer fires and the timer is not queued again.
                // Releasing the hold after that moment leaves the ad up until a control call ends
                // it. An ad closed by hand earlier fails the OnScreen test.
                if (!self->Alive() || self->sim_->hold_ || !self->OnScreen()) return;
                self->Earn();
                self->Close();
            });
        }
    }

    void Fail(const AdError& error) {
        sim_->TraceAd(format_, false, "show_fail", unit_, {{"reason", error.Message}});
        auto self = shared_from_this();
        sim_->Deliver([self, error] { self->OnAdFullScreenContentFailed.Raise(error); });
    }

    void GrantNow() {
        const Reward reward{"coins", 1.0};
        const int times = profile_.reward_twice ? 2 : 1;
        for (int i = 0; i < times; ++i) {
            sim_->TraceAd(format_, false, "reward", unit_,
                          {{"type", reward.Type}, {"amount", reward.Amount}});
            // The closure takes its own copy of the callback, since it may wait in the dispatcher
            // queue. With reward_twice two separate closures are queued, so the client is called
            // twice and must not assume one call per ad.
            auto onReward = onReward_;
            sim_->Deliver([onReward, reward] {
                if (onReward) onReward(reward);
            });
        }
    }

    GmaSimulation* sim_;
    // Expires when the simulation is destroyed, which makes Alive false and turns the calls and
    // timers of this ad into no-ops.
    std::weak_ptr<int> life_;
    AdFormat format_;
    std::string unit_;
    // Copied when the load was requested. Revenue, reward and show_fail therefore come from that
    // moment, even if the simulation's profile changes before the show.
    FormatProfile profile_;
    ResponseInfo info_;
    State state_ = State::Loaded;
    std::function<void(const Reward&)> onReward_;
    bool earned_ = false;
    bool rewardAfterClose_ = false;
};

// A banner view.
class GmaSimulation::SimBannerView : public BannerView, public std::enable_shared_from_this<SimBannerView> {
public:
    SimBannerView(GmaSimulation& sim, std::string unit, AdSize size, AdPosition position)
        : sim_(&sim), life_(sim.Life()), unit_(std::move(unit)), size_(size), position_(position) {}

    void LoadAd(const AdRequest& request) override {
        if (!Alive() || destroyed_) return;
        GmaSimulation& sim = *sim_;
        const FormatProfile profile = sim.Profile().For(ProfileFormatOf(AdFormat::Banner, Mrec()));
        // Each load gets a new number, and its timer compares it on completion. After two quick
        // calls the timers carry 1 and 2, and only the second one reports a result.
        const std::uint64_t generation = ++generation_;
        loaded_ = false;
        impressed_ = false;
        sim.lastRequest_ = request;
        request_ = request;
        sim.TraceAd(AdFormat::Banner, Mrec(), "request", unit_,
                    request.Extras.empty() ? nlohmann::json{} : nlohmann::json{{"extras", request.Extras}});
        ++sim.pendingLoads_;
        auto self = shared_from_this();
        const bool onlineAtRequest = sim.Online();
        sim.After(profile.load_latency_s, [self, generation, profile, onlineAtRequest] {
            if (!self->Alive()) return;
            GmaSimulation& s = *self->sim_;
            // Counted down before the stale check, because every request added one; a superseded
            // or destroyed load would otherwise stay pending for good.
            --s.pendingLoads_;
            if (self->destroyed_ || generation != self->generation_) return;
            // The device must be online both when the load is requested and when it completes.
            // This comes before NextLoadOutcome, so a network failure uses up neither a forced
            // outcome nor a random draw.
            if (!onlineAtRequest || !s.Online()) {
                s.TraceAd(AdFormat::Banner, self->Mrec(), "load_fail", self->unit_, {{"reason", "network"}});
                s.Deliver([self] {
                    // Tested again inside the closure, because the view may be destroyed while the
                    // event waits in the dispatcher queue.
                    if (!self->destroyed_) self->OnBannerAdLoadFailed.Raise(NetworkError());
                });
                return;
            }
            const LoadOutcome outcome = s.NextLoadOutcome(profile.fill);
            if (!outcome.fill) {
                s.TraceAd(AdFormat::Banner, self->Mrec(), "load_fail", self->unit_);
                s.Deliver([self] {
                    if (!self->destroyed_) self->OnBannerAdLoadFailed.Raise(NoFillError());
                });
                return;
            }
            self->loaded_ = true;
            // Replaced on a fill only, so impressions, paid events and refreshes use the settings
            // of the load that supplied the current ad.
            self->profile_ = profile;
            self->info_ = ResponseInfo{"sim-" + std::to_string(s.NextResponseId()), profile.mediation_adapter,
                                       profile.network_name};
            s.TraceAd(AdFormat::Banner, self->Mrec(), "load", self->unit_);
            s.Deliver([self] {
                if (!self->destroyed_) self->OnBannerAdLoaded.Raise();
            });
            // Does nothing while the banner is hidden. Show arms it too, so the countdown starts
            // at whichever comes last, the fill or the banner becoming visible.
            self->ArmImpression();
            self->ArmRefresh();
        });
    }

    void Show() override {
        if (!Alive() || destroyed_) return;
        if (!visible_) sim_->TraceAd(AdFormat::Banner, Mrec(), "show", unit_);
        visible_ = true;
        ArmImpression();
    }
    void Hide() override {
        if (!Alive() || destroyed_) return;
        if (visible_) sim_->TraceAd(AdFormat::Banner, Mrec(), "hide", unit_);
        visible_ = false;
        // Ends the current visible stretch. A countdown begun before the hide carries the old
        // number and no longer counts, even if the banner is shown again before it fires.
        ++visibleSpan_;
    }
    void SetPosition(AdPosition position) override { position_ = position; }
    void Destroy() override {
        if (destroyed_) return;
        destroyed_ = true;
        visible_ = false;
        loaded_ = false;
        if (Alive()) sim_->TraceAd(AdFormat::Banner, Mrec(), "destroy", unit_);
    }
    std::string GetAdUnitID() const override { return unit_; }
    ResponseInfo GetResponseInfo() const override { return info_; }
    AdSize GetAdSize() const override { return size_; }
    AdPosition GetPosition() const override { return position_; }
    bool IsVisible() const override { return visible_ && !destroyed_; }
    bool Destroyed() const { return destroyed_; }
    const AdRequest& Request() const { return request_; }

private:
    bool Alive() const { return !life_.expired(); }
    bool Mrec() const { return size_.Type == AdSize::Kind::MediumRectangle; }

    // With refresh_s, a loaded banner reloads by itself that long after its load, when it is on
    // screen and the device online; otherwise it keeps its ad and tries again as long later.
    void ArmRefresh() {
        if (!profile_.refresh_s) return;
        const std::uint64_t generation = generation_;
        auto self = shared_from_this();
        sim_->After(*profile_.refresh_s, [self, generation] {
            // A newer load arms its own refresh when it fills, so this timer steps aside when the
            // generation has moved on. Otherwise each manual load would add another refresh cycle.
            if (!self->Alive() || self->destroyed_ || generation != self->generation_ || !self->loaded_)
                return;
            if (!self->visible_ || !self->sim_->Online()) {
                self->ArmRefresh();
                return;
            }
            self->sim_->TraceAd(AdFormat::Banner, self->Mrec(), "refresh", self->unit_);
            // Runs as an ordinary load: it takes a new generation and clears impressed_, so the
            // refreshed ad can earn an impression and a paid event of its own.
            self->LoadAd(self->request_);
        });
    }

    // One impression (and paid event) per load, once the loaded banner has been visible for a while.
    void ArmImpression() {
        if (!visible_ || !loaded_ || impressed_ || armed_ == generation_ * 1000 + visibleSpan_) return;
        // The key joins load and visible stretch so that repeated Show calls start one timer:
        // generation 2 in stretch 3 gives 2003, and a second call with the same key returns above.
        armed_ = generation_ * 1000 + visibleSpan_;
        const std::uint64_t generation = generation_;
        const std::uint64_t span = visibleSpan_;
        auto self = shared_from_this();
        sim_->After(kBannerImpressionSeconds, [self, generation, span] {
            if (!self->Alive() || self->destroyed_ || !self->visible_ || !self->loaded_ || self->impressed_)
                return;
            // The second on screen must be unbroken. Say the banner fills at 2.0 s in stretch 0,
            // is hidden at 2.5 and shown at 2.7 in stretch 1. The timer due at 3.0 sees 0 against
            // 1 and stops, and the one started at 2.7 counts at 3.7.
            if (generation != self->generation_ || span != self->visibleSpan_) return;
            self->impressed_ = true;
            GmaSimulation& s = *self->sim_;
            s.TraceAd(AdFormat::Banner, self->Mrec(), "impression", self->unit_);
            s.Deliver([self] {
                if (!self->destroyed_) self->OnAdImpressionRecorded.Raise();
            });
            if (!self->profile_.no_paid_event) {
                const AdValue value{self->profile_.revenue_micros, self->profile_.currency,
                                    AdValue::PrecisionType::Precise};
                s.TraceAd(AdFormat::Banner, self->Mrec(), "paid", self->unit_,
                          {{"value_micros", value.Value}, {"currency", value.CurrencyCode}});
                s.Deliver([self, value] {
                    if (!self->destroyed_) self->OnAdPaid.Raise(value);
                });
            }
        });
    }

    GmaSimulation* sim_;
    std::weak_ptr<int> life_;
    std::string unit_;
    AdSize size_;
    AdPosition position_;
    AdRequest request_;
    FormatProfile profile_;
    ResponseInfo info_;
    bool visible_ = true;  // a new view is on screen until hidden, as on a phone
    bool loaded_ = false;
    bool impressed_ = false;
    bool destroyed_ = false;
    std::uint64_t generation_ = 0;
    std::uint64_t visibleSpan_ = 0;
    // Starts at the largest value, which does not match the first keys, so the first call can arm.
    std::uint64_t armed_ = ~0ull;
};

// The consent form.
class GmaSimulation::SimConsentForm : public ConsentForm,
                                      public std::enable_shared_from_this<SimConsentForm> {
public:
    explicit SimConsentForm(GmaSimulation& sim) : sim_(&sim), life_(sim.Life()) {}

    void Show(std::function<void(std::optional<FormError>)> onDismissed) override {
        if (life_.expired()) return;
        GmaSimulation& sim = *sim_;
        // A form object can be shown once. A further call reports an error straight away and
        // leaves the running form and its callback untouched.
        if (showing_ || shown_) {
            sim.RunOffMainThread([&] {
                if (onDismissed) onDismissed(FormError{3, "The consent form has already been shown."});
            });
            return;
        }
        showing_ = true;
        onDismissed_ = std::move(onDismissed);
        sim.formOnScreen_ = shared_from_this();
        sim.TraceAd(AdFormat::Interstitial, false, "consent_form_show", "");
        auto self = shared_from_this();
        // The timer's closure keeps the form alive while it is showing, since formOnScreen_ is
        // only a weak reference. After an early DismissConsentForm the timer still fires, but
        // Dismiss finds showing_ false and returns.
        sim.After(sim.Profile().consent.form_dismiss_s, [self] { self->Dismiss(); });
    }

    bool Showing() const { return showing_; }

    void Dismiss() {
        if (!showing_ || life_.expired()) return;
        showing_ = false;
        shown_ = true;
        GmaSimulation& sim = *sim_;
        sim.formOnScreen_.reset();
        // Set before the callback runs, so a client that reads GetConsentStatus from inside it
        // already gets Obtained.
        sim.consentStatus_ = ConsentStatus::Obtained;
        sim.TraceAd(AdFormat::Interstitial, false, "consent_form_dismiss", "");
        auto callback = std::move(onDismissed_);
        sim.RunOffMainThread([&] {
            if (callback) callback(std::nullopt);
        });
    }

private:
    GmaSimulation* sim_;
    std::weak_ptr<int> life_;
    bool showing_ = false;
    bool shown_ = false;
    std::function<void(std::optional<FormError>)> onDismissed_;
};

GmaSimulation::GmaSimulation(engine::Context& ctx, GmaProfile profile, std::uint64_t seed, bool pumpItself)
    : ctx_(ctx), profile_(std::move(profile)), random_(seed) {
    if (pumpItself && ctx_.routines) pump_ = ctx_.routines->Start(nullptr, PumpLoop());
}

GmaSimulation::~GmaSimulation() {
    // The routine runs on this object, so it has to stop before the members go away.
    if (ctx_.routines && pump_.Valid()) ctx_.routines->Stop(pump_);
    // A registration is withdrawn only while it still points here; a client that was provided
    // later stays in place.
    if (ctx_.Get<AdsClient>() == this) ctx_.Provide<AdsClient>(nullptr);
    if (ctx_.Get<ConsentPlatform>() == this) ctx_.Provide<ConsentPlatform>(nullptr);
}

void GmaSimulation::ProvideTo(engine::Context& ctx) {
    ctx.Provide<AdsClient>(this);
    ctx.Provide<ConsentPlatform>(this);
}

engine::Routine GmaSimulation::PumpLoop() {
    for (;;) {
        // Waits before the first run, so steps queued during construction or setup start no
        // earlier than the next frame.
        co_await engine::NextFrame{};
        RunDue(Now());
    }
}

// The argument must be on the same clock as Now, because due times are computed from Now when a
// step is queued.
void GmaSimulation::Pump(double realNow) { RunDue(realNow); }

double GmaSimulation::Now() const { return ctx_.time ? ctx_.time->RealtimeExact() : 0.0; }

bool GmaSimulation::Online() const {
    const auto* device = ctx_.Get<device::Device>();
    return !device || device->HasInternet();
}

void GmaSimulation::RaiseAppPause(bool paused) {
    engine::App* app = ctx_.app;
    if (!app || !ctx_.dispatcher) return;
    // On the main thread, at the next frame, ahead of the ad event that goes with it.
    ctx_.dispatcher->Enqueue([app, paused] { app->SetApplicationPaused(paused); });
}

void GmaSimulation::After(double seconds, std::function<void()> run) {
    // Negative delays count as zero. The order number separates steps with equal due times, so
    // they run in the order they were queued.
    timers_.push_back(Timer{Now() + std::max(seconds, 0.0), nextOrder_++, std::move(run)});
}

void GmaSimulation::RunDue(double realNow) {
    if (timers_.empty()) return;
    // The small margin lets a step whose due time lies a rounding error past the current time run
    // now instead of one frame later.
    const double now = realNow + 1e-9;
    // Most frames nothing is due: look before moving anything, so an idle frame allocates nothing.
    if (std::none_of(timers_.begin(), timers_.end(), [now](const Timer& t) { return t.due <= now; })) return;
    // Take the due timers out first: running one may add more.
    due_.clear();
    // Steps that are not yet due stay at the front and the due ones move to the back, from where
    // they are taken out.
    auto split =
        std::stable_partition(timers_.begin(), timers_.end(), [now](const Timer& t) { return t.due > now; });
    std::move(split, timers_.end(), std::back_inserter(due_));
    timers_.erase(split, timers_.end());
    // Earliest first, then in queueing order. At time 0.5, steps due at 0.5, 0.2 and 0.5 with
    // orders 0, 1 and 2 run as 1, 0, 2.
    std::sort(due_.begin(), due_.end(), [](const Timer& a, const Timer& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    // A step queued from inside this loop lands in timers_, not due_. Even a delay of zero
    // therefore waits for the next call, and a step that requeues itself cannot loop forever here.
    for (Timer& t : due_)
        if (t.run) t.run();
    due_.clear();
}

void GmaSimulation::Deliver(std::function<void()> event) {
    // The queued path returns before the handler has run, the other path after it. Callers must
    // therefore have their state settled before they deliver. Without a dispatcher the setting has
    // no effect.
    if (raiseOnMainThread_ && ctx_.dispatcher) {
        ctx_.dispatcher->Enqueue(std::move(event));
    } else {
        RunOffMainThread(event);
    }
}

void GmaSimulation::RunOffMainThread(const std::function<void()>& work) {
    if (!work) return;
    std::thread worker(work);
    // The calling thread is blocked until the work ends, which lets callers capture locals by
    // reference. Work passed here must not wait for the calling thread, or neither would go on.
    worker.join();
}

void GmaSimulation::TraceAd(AdFormat format, bool mrec, const std::string& action, const std::string& unit,
                            nlohmann::json extra) {
    if (!ctx_.trace) return;
    nlohmann::json record{{"network", "admob"},
                          {"format", ProfileFormatKey(ProfileFormatOf(format, mrec))},
                          {"action", action},
                          {"unit", unit}};
    // Consent steps have no ad format and their callers pass Interstitial as a filler, so the
    // action's prefix decides the label.
    if (action.rfind("consent", 0) == 0) record["format"] = "consent";
    // The default argument is a null value and adds nothing. Extra fields are written last and win
    // over a base field with the same key.
    if (extra.is_object())
        for (auto it = extra.begin(); it != extra.end(); ++it) record[it.key()] = it.value();
    ctx_.trace->Record("ad", std::move(record));
}

bool GmaSimulation::Draw(double probability) {
    // Probabilities at or beyond the ends are settled without a random number. Moving a setting
    // from 1 to 0.9 thus also shifts the numbers that later draws get from the same seed.
    if (probability <= 0) return false;
    if (probability >= 1) return true;
    return random_.Value() < probability;
}

GmaSimulation::LoadOutcome GmaSimulation::NextLoadOutcome(double fill) {
    // One entry is used per load that gets this far, in the order the calls were made. While
    // entries remain, the fill probability is ignored and no random number is drawn.
    if (!forced_.empty()) {
        const LoadOutcome outcome = forced_.front();
        forced_.pop_front();
        return outcome;
    }
    return LoadOutcome{Draw(fill), true};
}

void GmaSimulation::ForceNextLoadSucceed() { forced_.push_back(LoadOutcome{true, true}); }
void GmaSimulation::ForceNextLoadFail(bool withErrorObject) {
    forced_.push_back(LoadOutcome{false, withErrorObject});
}

// Requires a context with a dispatcher; unlike Deliver, it has no other path.
engine::Dispatcher& GmaSimulation::MainThreadDispatcher() { return *ctx_.dispatcher; }

void GmaSimulation::Initialize(std::function<void(const InitializationStatus&)> onInitComplete) {
    TraceAd(AdFormat::Interstitial, false, "initialize", "");
    After(kInitializeSeconds, [this, onInitComplete = std::move(onInitComplete)] {
        initialized_ = true;
        InitializationStatus status;
        // The adapters are read when the step completes, so profile changes made during the wait
        // show up in the status.
        for (const auto& [name, state] : profile_.adapters)
            status[name] = AdapterStatus{state, state == AdapterState::Ready ? "Ready" : "Timeout"};
        Deliver([onInitComplete, status] {
            if (onInitComplete) onInitComplete(status);
        });
    });
}

void GmaSimulation::Load(AdFormat format, const std::string& adUnitId, const AdRequest& request,
                         FullScreenLoadCallback onLoaded) {
    // Copied now and carried by the closure, so a profile change during the latency does not
    // affect this load or the ad it produces.
    const FormatProfile profile = profile_.For(ProfileFormatOf(format, false));
    lastRequest_ = request;
    TraceAd(format, false, "request", adUnitId);
    ++pendingLoads_;
    const bool onlineAtRequest = Online();
    After(profile.load_latency_s,
          [this, format, adUnitId, profile, onlineAtRequest, onLoaded = std::move(onLoaded)] {
              --pendingLoads_;
              // The same order as for banners: the network test comes first, and a forced outcome
              // stays queued for the next load that reaches the network.
              if (!onlineAtRequest || !Online()) {
                  TraceAd(format, false, "load_fail", adUnitId, {{"reason", "network"}});
                  Deliver([onLoaded] {
                      if (onLoaded) onLoaded(nullptr, NetworkError());
                  });
                  return;
              }
              const LoadOutcome outcome = NextLoadOutcome(profile.fill);
              if (!outcome.fill) {
                  TraceAd(format, false, "load_fail", adUnitId);
                  // Stays empty after ForceNextLoadFail(false), so the client gets neither an ad
                  // nor an error and has to treat the null ad itself as the failure.
                  std::optional<AdError> error;
                  if (outcome.errorObject) error = NoFillError();
                  Deliver([onLoaded, error] {
                      if (onLoaded) onLoaded(nullptr, error);
                  });
                  return;
              }
              ResponseInfo info{"sim-" + std::to_string(NextResponseId()), profile.mediation_adapter,
                                profile.network_name};
              // After delivery the client's reference is what keeps the ad alive; if the callback
              // does not store it, the ad is gone.
              auto ad = std::make_shared<SimFullScreenAd>(*this, format, adUnitId, profile, info);
              TraceAd(format, false, "load", adUnitId);
              Deliver([onLoaded, ad] {
                  if (onLoaded) onLoaded(ad, std::nullopt);
              });
          });
}

void GmaSimulation::LoadInterstitialAd(const std::string& id, const AdRequest& r, FullScreenLoadCallback cb) {
    Load(AdFormat::Interstitial, id, r, std::move(cb));
}
void GmaSimulation::LoadRewardedAd(const std::string& id, const AdRequest& r, FullScreenLoadCallback cb) {
    Load(AdFormat::Rewarded, id, r, std::move(cb));
}
void GmaSimulation::LoadRewardedInterstitialAd(const std::string& id, const AdRequest& r,
                                               FullScreenLoadCallback cb) {
    Load(AdFormat::RewardedInterstitial, id, r, std::move(cb));
}
void GmaSimulation::LoadAppOpenAd(const std::string& id, const AdRequest& r, FullScreenLoadCallback cb) {
    Load(AdFormat::AppOpen, id, r, std::move(cb));
}

std::shared_ptr<BannerView> GmaSimulation::CreateBannerView(const std::string& adUnitId, AdSize size,
                                                            AdPosition position) {
    auto view = std::make_shared<SimBannerView>(*this, adUnitId, size, position);
    // Dropping expired and destroyed views here keeps the list from growing with each new banner,
    // and the remaining ones keep their order.
    banners_.erase(std::remove_if(banners_.begin(), banners_.end(),
                                  [](const std::weak_ptr<SimBannerView>& b) {
                                      auto v = b.lock();
                                      return !v || v->Destroyed();
                                  }),
                   banners_.end());
    banners_.push_back(view);
    return view;
}

// A width of 360 gives 56.25, rounded to 56, while 728 gives 113.75, rounded to 114 and cut to 90.
// A width of zero or less uses the screen width instead.
AdSize GmaSimulation::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) const {
    if (width <= 0) width = screenWidth_;
    // Phones in portrait: height follows the width at the standard banner's ratio, 50 to 90.
    const int height = std::clamp(static_cast<int>(std::lround(width * 50.0 / 320.0)), 50, 90);
    return AdSize{AdSize::Kind::AnchoredAdaptive, width, height};
}

void GmaSimulation::Update(const ConsentRequestParameters& parameters,
                           std::function<void(std::optional<FormError>)> onConsentInfoUpdated) {
    TraceAd(AdFormat::Interstitial, false, "consent_update", "",
            {{"under_age", parameters.TagForUnderAgeOfConsent}});
    After(kConsentStepSeconds, [this, cb = std::move(onConsentInfoUpdated)] {
        std::optional<FormError> error;
        // Read when the step completes, so a change to the profile during the wait still counts.
        if (profile_.consent.update_error) error = FormError{1, "Consent information update failed."};
        RunOffMainThread([&] {
            if (cb) cb(error);
        });
    });
}

ConsentStatus GmaSimulation::GetConsentStatus() const {
    // An answered form outranks the profile from then on. Until then the profile's number is used,
    // limited to 0 to 3 before the cast, so 7 reads as 3.
    if (consentStatus_) return *consentStatus_;
    return static_cast<ConsentStatus>(std::clamp(profile_.consent.status, 0, 3));
}

void GmaSimulation::LoadForm(
    std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> onLoaded) {
    TraceAd(AdFormat::Interstitial, false, "consent_form_load", "");
    After(kConsentStepSeconds, [this, cb = std::move(onLoaded)] {
        std::shared_ptr<ConsentForm> form;
        std::optional<FormError> error;
        // Either flag is enough to fail the load. The callback then gets a null form with an
        // error, otherwise a form and no error.
        if (profile_.consent.form_error || !profile_.consent.form_available) {
            error = FormError{2, "The consent form could not be loaded."};
        } else {
            form = std::make_shared<SimConsentForm>(*this);
        }
        RunOffMainThread([&] {
            if (cb) cb(form, error);
        });
    });
}

bool GmaSimulation::HasShownAd() const { return !onScreen_.expired() && onScreen_.lock()->OnScreen(); }
AdFormat GmaSimulation::ShownAdFormat() const {
    auto ad = onScreen_.lock();
    // With no ad in the slot the answer is Interstitial, which looks like a real one, so callers
    // should ask HasShownAd first.
    return ad ? ad->Format() : AdFormat::Interstitial;
}
std::string GmaSimulation::ShownAdUnit() const {
    auto ad = onScreen_.lock();
    return ad ? ad->GetAdUnitID() : std::string();
}

bool GmaSimulation::CloseShownAd() {
    // The locked reference keeps the ad alive through the call, even if a handler run by Close
    // drops the client's last reference.
    auto ad = onScreen_.lock();
    if (!ad || !ad->OnScreen()) return false;
    ad->Close();
    return true;
}

bool GmaSimulation::EarnShownAdReward() {
    auto ad = onScreen_.lock();
    if (!ad || !ad->OnScreen()) return false;
    ad->Earn();
    return true;
}

bool GmaSimulation::FailShownAd() {
    auto ad = onScreen_.lock();
    if (!ad || !ad->OnScreen()) return false;
    ad->FailWhileShowing();
    return true;
}

bool GmaSimulation::ConsentFormShowing() const {
    auto form = formOnScreen_.lock();
    return form && form->Showing();
}

bool GmaSimulation::DismissConsentForm() {
    auto form = formOnScreen_.lock();
    if (!form || !form->Showing()) return false;
    form->Dismiss();
    return true;
}

std::vector<std::shared_ptr<BannerView>> GmaSimulation::Banners() const {
    std::vector<std::shared_ptr<BannerView>> out;
    for (const auto& weak : banners_)
        if (auto view = weak.lock(); view && !view->Destroyed()) out.push_back(view);
    return out;
}

int GmaSimulation::LoadsPending() const { return pendingLoads_; }

}  // namespace platform::gma
