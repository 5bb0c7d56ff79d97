/*
 * Plays Firebase's dependency check, analytics and remote config from a scenario profile.
 * Asynchronous work waits in pending_ with a due time until Pump, on the main thread, hands what
 * is due to a fresh worker thread as one ordered batch. That worker is joined within the same Pump
 * in joined mode, otherwise by the next Pump or the destructor. Fetched values go to fetched_
 * first and reach GetValue only once an activation copies them to active_. mutex_ guards the state
 * both threads share and is released before a completion callback runs, so the callback can call
 * back in.
 */
#include "platform/firebase/FirebaseSimulation.h"

#include "engine/core/Context.h"
#include "engine/core/Trace.h"
#include "engine/data/JsonLimits.h"
#include "platform/RecordSink.h"
#include "platform/device/Device.h"
#include "platform/net/Http.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace platform::firebase {

FirebaseProfile FirebaseProfile::Read(ProfileReader& remote) { return Read(remote, FirebaseProfile{}); }

FirebaseProfile FirebaseProfile::Read(ProfileReader& remote, const FirebaseProfile& base) {
    FirebaseProfile p = base;
    p.dependencyStatus = remote.Int("dependency_status", base.dependencyStatus, 0, 7);
    p.dependencyLatency = remote.Number("dependency_latency_s", base.dependencyLatency, 0.0, 3600.0);
    // The reader works with text, so the base outcome is turned into its word to serve as the
    // default: a step without "fetch" on a base of Never reads "never" and stays Never.
    const char* baseFetch = base.fetch == Fetch::Failure ? "failure"
                            : base.fetch == Fetch::Never ? "never"
                                                         : "success";
    const auto fetch = remote.Choice("fetch", baseFetch, {"success", "failure", "never"});
    p.fetch = fetch == "failure" ? Fetch::Failure : fetch == "never" ? Fetch::Never : Fetch::Success;
    p.fetchLatency = remote.Number("latency_s", base.fetchLatency, 0.0, 3600.0);
    // A given "values" object replaces the whole map and is not merged: a base with a and b, and a
    // step naming only a, loses b. Without it the base map stays.
    if (remote.Has("values"))
        p.values = remote.TextMap("values");
    else
        remote.TextMap("values");
    remote.Finish();
    return p;
}

namespace {

// Stores a default as text that ConfigValue can convert back: true becomes "true", and a double
// gets the shortest text that reads back to the same number, so 3.0 becomes "3" and LongValue can
// read it too. That form needs at most 24 characters, which fits the buffer.
std::string BoxedText(const BoxedValue& value) {
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    if (const auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, std::get<double>(value));
    return std::string(text, r.ptr);
}

nlohmann::json ParametersJson(const std::vector<Parameter>& parameters) {
    // Pairs keep the order the event was built in (a JSON object would sort them).
    auto out = nlohmann::json::array();
    for (const auto& p : parameters) {
        if (const auto* s = std::get_if<std::string>(&p.value))
            out.push_back({p.name, *s});
        else
            out.push_back({p.name, std::get<double>(p.value)});
    }
    return out;
}

}  // namespace

// The constructing thread is remembered as the main thread, so construct this on the thread that
// calls Pump; LogEvent decides by it whether it may write the trace.
FirebaseSimulation::FirebaseSimulation(engine::Context& ctx, FirebaseProfile profile, RecordSink* sink)
    : ctx_(ctx), sink_(sink), mainThread_(std::this_thread::get_id()), profile_(std::move(profile)) {}

FirebaseSimulation::~FirebaseSimulation() {
    // The worker goes first, because a completion it runs may still start a fetch and add to
    // fetchThreads_. Work still in pending_ is dropped without its callback.
    JoinWorker();
    std::vector<std::thread> fetches;
    {
        std::lock_guard lock(mutex_);
        // The threads are moved out so that they are joined without the lock: each one ends by
        // calling Schedule, which needs the mutex, and joining under it would deadlock.
        fetches.swap(fetchThreads_);
    }
    for (auto& t : fetches) t.join();
}

void FirebaseSimulation::Schedule(double latency, std::function<void()> work) {
    std::lock_guard lock(mutex_);
    // Due times count from the last Pump, not from the moment of the call: after a Pump at 10.0, a
    // latency of 0.5 is due at 10.5. Zero latency still waits for a Pump, and work scheduled from
    // within a running batch goes to a later one.
    pending_.push_back({now_.load() + latency, nextOrder_++, std::move(work)});
}

void FirebaseSimulation::JoinWorker() {
    if (worker_.joinable()) worker_.join();
}

void FirebaseSimulation::FlushTrace() {
    std::vector<nlohmann::json> backlog;
    {
        std::lock_guard lock(mutex_);
        backlog.swap(traceBacklog_);
    }
    if (ctx_.trace)
        for (auto& record : backlog) ctx_.trace->Record("event", std::move(record));
}

void FirebaseSimulation::Pump(double realNow) {
    // The earlier batch has to end before its trace records are flushed and before worker_ is
    // assigned again, since assigning over a joinable std::thread terminates the program. The
    // clock moves only after this, so the old batch keeps the time of its own Pump.
    JoinWorker();
    FlushTrace();
    now_.store(realNow);
    // The device is read here, on the main thread; the worker reads the copy.
    if (const auto* device = ctx_.Get<device::Device>()) online_.store(device->HasInternet());
    std::vector<Pending> due;
    {
        std::lock_guard lock(mutex_);
        for (auto it = pending_.begin(); it != pending_.end();) {
            // The small margin absorbs rounding: 0.1 + 0.2 is slightly above 0.3 and would
            // otherwise miss a Pump at 0.3.
            if (it->due <= realNow + 1e-9) {
                due.push_back(std::move(*it));
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (due.empty()) return;
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        // Equal due times fall back to the order of scheduling, so two zero-latency requests made
        // after the same Pump complete in the order they were made.
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    worker_ = std::thread([this, batch = std::move(due)]() mutable {
        {
            std::lock_guard lock(mutex_);
            completionThreads_.push_back(std::this_thread::get_id());
        }
        // Runs without the lock, because the work takes it itself and may schedule more.
        for (auto& p : batch) p.work();
    });
    // In joined mode the callbacks have run and their trace records are written when Pump returns;
    // otherwise both may be left to the next Pump.
    if (mode_ == CompletionMode::Joined) {
        JoinWorker();
        FlushTrace();
    }
}

// FirebaseApp

void FirebaseSimulation::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    double latency;
    {
        std::lock_guard lock(mutex_);
        ++dependencyChecks_;
        latency = profile_.dependencyLatency;
    }
    Schedule(latency, [this, done = std::move(done)] {
        int status;
        {
            std::lock_guard lock(mutex_);
            // The status is read at completion, so a change made while the check is waiting still
            // counts, whereas the latency was fixed at the request.
            status = profile_.dependencyStatus;
        }
        if (done) done(static_cast<DependencyStatus>(status));
    });
}

void FirebaseSimulation::DefaultInstance() {
    std::lock_guard lock(mutex_);
    appCreated_ = true;
}

bool FirebaseSimulation::HasDefaultInstance() const {
    std::lock_guard lock(mutex_);
    return appCreated_;
}

// Analytics

void FirebaseSimulation::SetAnalyticsCollectionEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    collectionEnabled_ = enabled;
}

void FirebaseSimulation::LogEvent(const std::string& name) { LogEvent(name, {}); }

void FirebaseSimulation::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    nlohmann::json record{{"name", name}, {"params", ParametersJson(parameters)}};
    const bool onMain = std::this_thread::get_id() == mainThread_;
    {
        std::lock_guard lock(mutex_);
        events_.push_back({name, parameters, std::this_thread::get_id()});
        KeepTail(events_, keptEvents_);
        // Writing under the lock keeps the sink's records in the same order as events_ when both
        // threads log.
        if (sink_) sink_->Write(record);
        // The trace reads the engine clock, which only the main thread may touch: records
        // made on the worker are written when the main thread joins it.
        if (!onMain) traceBacklog_.push_back(record);
    }
    if (onMain && ctx_.trace) ctx_.trace->Record("event", std::move(record));
}

// RemoteConfig

void FirebaseSimulation::SetDefaultsAsync(std::map<std::string, BoxedValue> defaults,
                                          std::function<void(TaskStatus)> done) {
    {
        std::lock_guard lock(mutex_);
        defaults_.clear();
        // The new defaults replace the old set at once, so GetValue sees them before the
        // completion has run.
        for (const auto& [key, value] : defaults) defaults_[key] = BoxedText(value);
    }
    Schedule(0.0, [done = std::move(done)] {
        if (done) done(TaskStatus::RanToCompletion);
    });
}

// The cache time is ignored: each call counts as a fetch, and none is answered from a cache.
void FirebaseSimulation::FetchAsync(double /*cacheExpirationSeconds*/, std::function<void(TaskStatus)> done) {
    FirebaseProfile::Fetch outcome;
    double latency;
    std::string url;
    double timeout;
    {
        std::lock_guard lock(mutex_);
        ++fetches_;
        outcome = profile_.fetch;
        latency = profile_.fetchLatency;
        url = remoteUrl_;
        timeout = remoteTimeout_;
    }
    // A configured address takes over completely; the profile's outcome, latency and values then
    // play no part.
    if (!url.empty()) {
        FetchFromUrl(std::move(url), timeout, std::move(done));
        return;
    }
    // The callback is dropped and the fetch info stays as it was, which is Pending if no fetch has
    // completed yet.
    if (outcome == FirebaseProfile::Fetch::Never) return;
    // A fetch needs the server: offline when it starts or when it would complete, it fails.
    const bool onlineAtRequest = online_.load();
    // The outcome is fixed at the request, but the values are read at completion. A request made
    // online at 10.0 with a latency of 0.5 still fails if the Pump at 10.5 finds the device
    // offline.
    Schedule(latency, [this, outcome, onlineAtRequest, done = std::move(done)]() mutable {
        std::map<std::string, std::string> values;
        {
            std::lock_guard lock(mutex_);
            values = profile_.values;
        }
        const bool reached = onlineAtRequest && online_.load();
        CompleteFetch(reached && outcome == FirebaseProfile::Fetch::Success, std::move(values),
                      std::move(done));
    });
}

void FirebaseSimulation::CompleteFetch(bool success, std::map<std::string, std::string> values,
                                       std::function<void(TaskStatus)> done) {
    const double now = now_.load();
    std::optional<TaskStatus> reported;
    {
        std::lock_guard lock(mutex_);
        // The override changes only what the callback is told; the stored values and the fetch
        // info follow the real outcome.
        reported = fetchStatusOverride_;
        if (success) {
            fetched_ = std::move(values);
            info_.lastFetchStatus = LastFetchStatus::Success;
            // Rounding matters: 1.005 * 1000.0 comes out just below 1005 and would be cut to 1004.
            info_.fetchTimeMs = kEpochMs + static_cast<std::int64_t>(std::llround(now * 1000.0));
        } else {
            // A failure keeps the earlier fetched values and the time of the last success.
            info_.lastFetchStatus = LastFetchStatus::Failure;
        }
    }
    if (done) done(reported ? *reported : success ? TaskStatus::RanToCompletion : TaskStatus::Faulted);
}

void FirebaseSimulation::FetchFromUrl(std::string url, double timeoutSeconds,
                                      std::function<void(TaskStatus)> done) {
    std::lock_guard lock(mutex_);
    fetchThreads_.emplace_back(
        [this, url = std::move(url), timeoutSeconds, done = std::move(done)]() mutable {
            // This blocks for as long as the request takes, so it has a thread of its own; on the
            // worker it would hold up the main thread at the next join.
            const auto response = net::HttpGet(url, timeoutSeconds);
            bool success = false;
            std::map<std::string, std::string> values;
            // A body nested too deep to handle safely counts as a failed fetch.
            if (response.ok && engine::JsonNestingExceeded(response.body) == std::string_view::npos) {
                // With exceptions turned off, malformed text gives a discarded value, which is not
                // an object and so counts as a failed fetch.
                const auto json = nlohmann::json::parse(response.body, nullptr, false);
                if (json.is_object()) {
                    success = true;
                    // Strings are kept as they are and other values as their JSON text: 5 becomes
                    // "5" and true becomes "true", which ConfigValue converts back.
                    for (auto it = json.begin(); it != json.end(); ++it)
                        values[it.key()] =
                            it.value().is_string() ? it.value().get<std::string>() : it.value().dump();
                }
            }
            // Going back through the queue makes the callback run on the worker, in order with the
            // other completions, and not on this thread.
            Schedule(0.0, [this, success, values = std::move(values), done = std::move(done)]() mutable {
                CompleteFetch(success, std::move(values), std::move(done));
            });
        });
}

ConfigInfo FirebaseSimulation::Info() const {
    std::lock_guard lock(mutex_);
    return info_;
}

void FirebaseSimulation::ActivateAsync(std::function<void(TaskStatus)> done) {
    Schedule(0.0, [this, done = std::move(done)] {
        {
            std::lock_guard lock(mutex_);
            // The copy is made when the work runs, so a fetch completed earlier in the same batch
            // is included. It replaces the whole active set, and keys absent from the last fetch
            // fall back to their defaults.
            active_ = fetched_;
        }
        if (done) done(TaskStatus::RanToCompletion);
    });
}

ConfigValue FirebaseSimulation::GetValue(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (auto it = active_.find(key); it != active_.end()) return {it->second, ValueSource::Remote};
    if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second, ValueSource::Default};
    return {};
}

// Control and observations

void FirebaseSimulation::SetProfile(FirebaseProfile profile) {
    std::lock_guard lock(mutex_);
    profile_ = std::move(profile);
}

FirebaseProfile FirebaseSimulation::Profile() const {
    std::lock_guard lock(mutex_);
    return profile_;
}

bool FirebaseSimulation::Apply(const nlohmann::json& step, ProfileErrors& errors) {
    // Errors from earlier steps may be in the list already, so only new ones reject this step.
    const auto before = errors.size();
    ProfileReader reader(&step, "remote", errors);
    const auto next = FirebaseProfile::Read(reader, Profile());
    if (errors.size() != before) return false;
    SetProfile(next);
    return true;
}

void FirebaseSimulation::SetDependencyStatus(int status) {
    std::lock_guard lock(mutex_);
    profile_.dependencyStatus = status;
}

void FirebaseSimulation::SetFetchOutcome(FirebaseProfile::Fetch fetch) {
    std::lock_guard lock(mutex_);
    profile_.fetch = fetch;
}

void FirebaseSimulation::SetFetchLatency(double seconds) {
    std::lock_guard lock(mutex_);
    profile_.fetchLatency = seconds;
}

void FirebaseSimulation::SetRemoteValues(std::map<std::string, std::string> values) {
    std::lock_guard lock(mutex_);
    profile_.values = std::move(values);
}

// Pump reads the mode without the lock, so set it from the main thread.
void FirebaseSimulation::SetCompletionMode(CompletionMode mode) { mode_ = mode; }

void FirebaseSimulation::SetFetchCompletionStatus(std::optional<TaskStatus> status) {
    std::lock_guard lock(mutex_);
    fetchStatusOverride_ = status;
}

void FirebaseSimulation::SetRemoteConfigUrl(std::string url, double timeoutSeconds) {
    std::lock_guard lock(mutex_);
    remoteUrl_ = std::move(url);
    remoteTimeout_ = timeoutSeconds;
}

std::vector<FirebaseSimulation::LoggedEvent> FirebaseSimulation::Events() const {
    std::lock_guard lock(mutex_);
    // A copy, since the worker may add events while the caller reads.
    return events_;
}

std::vector<std::string> FirebaseSimulation::EventNames() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const auto& e : events_) names.push_back(e.name);
    return names;
}

bool FirebaseSimulation::CollectionEnabled() const {
    std::lock_guard lock(mutex_);
    return collectionEnabled_;
}

std::vector<std::thread::id> FirebaseSimulation::CompletionThreads() const {
    std::lock_guard lock(mutex_);
    // Holds one entry for each batch, not for each completion, and the system may give a later
    // thread an id used before.
    return completionThreads_;
}

int FirebaseSimulation::DependencyChecks() const {
    std::lock_guard lock(mutex_);
    return dependencyChecks_;
}

int FirebaseSimulation::Fetches() const {
    std::lock_guard lock(mutex_);
    return fetches_;
}

int FirebaseSimulation::PendingCompletions() const {
    std::lock_guard lock(mutex_);
    // Leaves out a batch already handed to the worker and address fetches still waiting for their
    // response.
    return static_cast<int>(pending_.size());
}

}  // namespace platform::firebase
