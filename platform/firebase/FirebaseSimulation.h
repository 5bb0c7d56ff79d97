#pragma once
// The Firebase clients simulated on the engine clock: the dependency check, analytics into
// the sinks and the trace, and remote config with a fetch that succeeds, fails or never
// completes after a latency. A fetch needs the device online: offline it fails.
//
// Completions run on a worker thread, as on a phone, but at a fixed point of the frame: the
// Platform pumps this simulation in the routine phase; what is due runs on a new worker and
// the main thread joins it before going on, so the same inputs give the same trace. The
// concurrent mode leaves the worker running until the next pump, for tests that make the main
// thread meet the completion thread.

#include "platform/Profile.h"
#include "platform/RecordSink.h"
#include "platform/Simulation.h"
#include "platform/firebase/FirebaseClient.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {
class Context;
}

namespace platform {
class RecordSink;
}

namespace platform::firebase {

struct FirebaseProfile {
    enum class Fetch { Success, Failure, Never };

    int dependencyStatus = 0;                   // "dependency_status": 0 is available
    double dependencyLatency = 0.0;             // "dependency_latency_s"
    Fetch fetch = Fetch::Success;               // "fetch": "success", "failure" or "never"
    double fetchLatency = 0.5;                  // "latency_s"
    std::map<std::string, std::string> values;  // "values": the fetched values as texts

    // Reads the scenario's "remote" object; unknown knobs are errors. Knobs left out keep their
    // values in `base`; "values", when given, replaces the fetched values.
    static FirebaseProfile Read(ProfileReader& remote);
    static FirebaseProfile Read(ProfileReader& remote, const FirebaseProfile& base);
};

class FirebaseSimulation : public FirebaseApp, public Analytics, public RemoteConfig, public Simulation {
public:
    enum class CompletionMode { Joined, Concurrent };

    struct LoggedEvent {
        std::string name;
        std::vector<Parameter> parameters;
        std::thread::id thread;
    };

    // `sink` (not owned, may be null) receives every event as {"name", "params"}.
    FirebaseSimulation(engine::Context& ctx, FirebaseProfile profile, RecordSink* sink = nullptr);
    FirebaseSimulation(const FirebaseSimulation&) = delete;
    FirebaseSimulation& operator=(const FirebaseSimulation&) = delete;
    ~FirebaseSimulation() override;

    // FirebaseApp.
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    void DefaultInstance() override;
    bool HasDefaultInstance() const override;

    // Analytics.
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override;

    // RemoteConfig.
    void SetDefaultsAsync(std::map<std::string, BoxedValue> defaults,
                          std::function<void(TaskStatus)> done) override;
    void FetchAsync(double cacheExpirationSeconds, std::function<void(TaskStatus)> done) override;
    ConfigInfo Info() const override;
    void ActivateAsync(std::function<void(TaskStatus)> done) override;
    ConfigValue GetValue(const std::string& key) const override;

    // Runs the completions that are due (main thread).
    void Pump(double realNow) override;

    // Control, for tests and scenarios.
    FirebaseProfile Profile() const;
    void SetProfile(FirebaseProfile profile);
    // Applies a "remote" step such as {"fetch": "success"}; false (with the errors) when a
    // knob is unknown or malformed, in which case nothing changes.
    bool Apply(const nlohmann::json& step, ProfileErrors& errors);
    void SetDependencyStatus(int status);
    void SetFetchOutcome(FirebaseProfile::Fetch fetch);
    void SetFetchLatency(double seconds);
    void SetRemoteValues(std::map<std::string, std::string> values);
    void SetCompletionMode(CompletionMode mode);
    // Fault: fetch completions arrive with this status (a task not yet finished, say) instead
    // of the outcome's; nullopt restores the outcome's status.
    void SetFetchCompletionStatus(std::optional<TaskStatus> status);
    // Fetches from `url` instead of the profile: a GET of a JSON object of key to text, on a
    // thread of its own; the fetch completes at the first pump after the answer, and fails
    // when the GET or the JSON does. An empty address returns to the profile's outcome.
    void SetRemoteConfigUrl(std::string url, double timeoutSeconds = 10.0);
    // Waits for a running concurrent worker.
    void JoinWorker();

    // Observations. The newest events: at least KeptEvents() of them.
    std::vector<LoggedEvent> Events() const;
    std::size_t KeptEvents() const { return keptEvents_; }
    void SetKeptEvents(std::size_t count) {
        std::lock_guard lock(mutex_);
        keptEvents_ = count;
    }
    std::vector<std::string> EventNames() const;
    bool CollectionEnabled() const;
    // The threads the completions ran on, in order.
    std::vector<std::thread::id> CompletionThreads() const;
    int DependencyChecks() const;
    int Fetches() const;
    int PendingCompletions() const;

    // The simulated wall clock at 0 s of real time: 2024-01-01 00:00:00 UTC.
    static constexpr std::int64_t kEpochMs = 1704067200000;

private:
    void Schedule(double latency, std::function<void()> work);
    void FetchFromUrl(std::string url, double timeoutSeconds, std::function<void(TaskStatus)> done);
    void CompleteFetch(bool success, std::map<std::string, std::string> values,
                       std::function<void(TaskStatus)> done);
    void FlushTrace();

    struct Pending {
        double due;
        std::uint64_t order;
        std::function<void()> work;
    };

    engine::Context& ctx_;
    RecordSink* sink_;
    const std::thread::id mainThread_;

    mutable std::mutex mutex_;
    FirebaseProfile profile_;
    std::vector<Pending> pending_;
    std::uint64_t nextOrder_ = 0;
    std::atomic<double> now_{0.0};
    std::atomic<bool> online_{true};  // the device answers requests, as read at the last pump
    CompletionMode mode_ = CompletionMode::Joined;
    std::thread worker_;
    std::optional<TaskStatus> fetchStatusOverride_;
    std::string remoteUrl_;
    double remoteTimeout_ = 10.0;
    std::vector<std::thread> fetchThreads_;

    bool appCreated_ = false;
    bool collectionEnabled_ = false;
    std::vector<LoggedEvent> events_;
    std::size_t keptEvents_ = kDefaultRecordTail;
    std::vector<nlohmann::json> traceBacklog_;  // events logged off the main thread
    std::vector<std::thread::id> completionThreads_;
    int dependencyChecks_ = 0;
    int fetches_ = 0;

    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> fetched_;
    std::map<std::string, std::string> active_;
    ConfigInfo info_;
};

}  // namespace platform::firebase
