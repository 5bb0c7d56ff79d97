#pragma once
// The one persistent component through which the program talks to remote config and
// analytics. On creation it checks the Firebase dependencies, installs the remote-config
// defaults, fetches and activates. Events logged before Firebase is ready wait in a queue and
// go out, in order, at the first successful dependency check. Until the remote-config client
// exists the getters answer from the scene's defaults.
//
// At most one dependency check and one fetch are in flight. A failed check is tried again
// after 2, 4, 8 ... 64 s of real time; a failed fetch the same way, each time once the
// connectivity watch reports a connection, so an offline launch gets its values once online.
//
// Threads: the client's completions run on its worker thread and write `Initialized`,
// `dataLoaded` and the remote-config handle, which the main thread reads every frame, so all
// three are atomic. The queue append (main thread) and the flush-then-set-Initialized
// (worker) hold one lock, so an event logged during the flush is flushed or logged directly,
// never lost or doubled.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Context;
class GameObject;
}  // namespace engine

namespace platform::firebase {
class RemoteConfig;
enum class DependencyStatus : int;
enum class TaskStatus;
}  // namespace platform::firebase

namespace KalvorSdk::Firebase {

enum class ValueType { String = 0, Bool = 1, Long = 2, Double = 3 };

// A remote-config default as the scene authors it: the value written as text.
struct DefaultValue {
    std::string Key;
    std::string Value;
    ValueType Type = ValueType::String;
};

// The shortest decimal text that reads back as the same double (0.001500000013038516).
std::string DoubleText(double value);

class FirebaseManager : public engine::Component {
public:
    // Scene values.
    std::vector<DefaultValue> _defaultValues;

    // The one live manager.
    static engine::Ref<FirebaseManager> Main;

    // State, read by everyone, written only here. Neither flag returns to false.
    // True once the first successful dependency check has flushed the offline queue.
    bool Initialized() const { return initialized_.load(); }
    // True once a fetch succeeded and the activation after it completed.
    bool dataLoaded() const { return dataLoaded_.load(); }
    // Events queued while not initialised, oldest first (a copy).
    std::vector<std::string> OfflineEvents() const;

    // Engine hooks.
    void Awake() override;

    // Analytics.
    // Logs an event with no parameters, or queues it while not initialised.
    void LogEvent(const std::string& eventName);
    // The same, first writing a line that names the sender (may be null).
    void LogEvent(const std::string& eventName, const engine::GameObject* sender);
    // Records a screen view; dropped (with a warning) while not initialised.
    void SetScreen(const std::string& screenName, const engine::GameObject* sender);
    // Logs the AdMob revenue event "ad_impression" straight to analytics (never queued).
    // `adValue` is in micro-units; `placement` does not enter the event; `currency` is the code
    // the network reported, "USD" when it gave none.
    static void AdmobRevenue(engine::Context& ctx, const std::string& adUnit, const std::string& adType,
                             const std::string& placement, std::int64_t adValue, const std::string& mediation,
                             const std::string& currency = "");
    // The "value" parameter of that event: micro-units / 1,000,000 in 32-bit floating point,
    // widened to double.
    static double AdmobRevenueValue(std::int64_t adValue);

    // Remote values: the active fetched value, else the default (the one installed in the
    // client, or the scene's own before the client exists), else empty, false, 0, 0.0.
    // Lookups never block and start nothing.
    std::string GetString(const std::string& key) const;
    bool GetBool(const std::string& key);
    std::int64_t GetLong(const std::string& key) const;
    double GetDouble(const std::string& key) const;

    // Lists: the text split at every ";" with empty pieces kept (an empty value is one empty
    // piece). A piece that does not convert fails the whole call: nullopt and a warning.
    std::vector<std::string> GetStrings(const std::string& key) const;
    std::optional<std::vector<bool>> GetBools(const std::string& key) const;
    std::optional<std::vector<std::int64_t>> GetLongs(const std::string& key) const;
    std::optional<std::vector<double>> GetDoubles(const std::string& key) const;

    // Try getters: the output is first set to the empty value; false (with a warning) while
    // the remote-config client does not exist yet, or when a list does not convert.
    bool TryGetString(const std::string& key, std::string& value) const;
    bool TryGetBool(const std::string& key, bool& value) const;
    bool TryGetLong(const std::string& key, std::int64_t& value) const;
    bool TryGetDouble(const std::string& key, double& value) const;
    bool TryGetStrings(const std::string& key, std::vector<std::string>& value) const;
    bool TryGetBools(const std::string& key, std::vector<bool>& value) const;
    bool TryGetLongs(const std::string& key, std::vector<std::int64_t>& value) const;
    bool TryGetDoubles(const std::string& key, std::vector<double>& value) const;

    // Conversions of default texts and list pieces: bool accepts "True"/"False" in any letter
    // case; integers and doubles are decimal texts (surrounding white space allowed).
    static std::optional<bool> ParseBool(const std::string& text);
    static std::optional<std::int64_t> ParseLong(const std::string& text);
    static std::optional<double> ParseDouble(const std::string& text);

    // Seconds before retrying after the n-th consecutive failure (n from 0): 2, 4, 8 ... 64.
    static float RetryDelay(int failures);

private:
    // Start-up steps; the On* steps run on the client's worker thread.
    void CheckDependencies();
    void OnDependencies(platform::firebase::DependencyStatus status);
    void InstallDefaults();
    void Fetch();
    void OnFetched(platform::firebase::TaskStatus status);
    void OnActivated();

    // Retries, on the main thread: the worker hands a failure over through the dispatcher.
    void OnMainThread(void (FirebaseManager::*step)());
    void RetryDependencies();
    void RetryFetch();
    engine::Routine DependencyRetry(float delay);
    engine::Routine FetchRetry(float delay);

    platform::firebase::RemoteConfig* Config() const { return remoteConfig_.load(); }
    // The value of `key` from the client, or from the scene's defaults before it exists.
    std::string ValueText(const std::string& key, bool& found) const;
    const std::map<std::string, std::string>& SceneDefaults() const;
    void Warn(const std::string& text) const;
    void Info(const std::string& text) const;

    std::atomic<bool> initialized_{false};
    std::atomic<bool> dataLoaded_{false};
    std::atomic<platform::firebase::RemoteConfig*> remoteConfig_{nullptr};
    std::atomic<bool> checkInFlight_{false};
    std::atomic<bool> fetchInFlight_{false};
    int failedChecks_ = 0;                                      // consecutive, main thread
    int failedFetches_ = 0;                                     // consecutive, main thread
    mutable std::map<std::string, std::string> sceneDefaults_;  // the defaults as texts
    mutable bool sceneDefaultsBuilt_ = false;
    mutable std::mutex queueMutex_;
    std::vector<std::string> _offlineEvents;
    bool duplicate_ = false;
};

}  // namespace KalvorSdk::Firebase
