#pragma once
// The Firebase client libraries as the SDK uses them: the app (dependency check), analytics
// and remote config. Reached through engine::Context::Get<FirebaseApp>(), Get<Analytics>()
// and Get<RemoteConfig>() (the default remote-config instance). The asynchronous completions
// arrive on the client's worker thread, never on the main thread; every operation here may be
// called from either thread.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace platform::firebase {

// Outcome of the dependency check; 0 means everything is available.
enum class DependencyStatus : int {
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavailableMissing = 3,
    UnavailablePermission = 4,
    UnavailableUpdaterequired = 5,
    UnavailableUpdating = 6,
    UnavailableOther = 7,
};
// The enumerator's name ("Available", "UnavailableMissing"...); a number outside the list
// reads as its decimal text.
std::string DependencyStatusName(DependencyStatus status);

// State of an asynchronous operation when its completion runs.
enum class TaskStatus {
    Created,
    WaitingForActivation,
    WaitingToRun,
    Running,
    RanToCompletion,
    Canceled,
    Faulted
};
const char* TaskStatusName(TaskStatus status);
// Finished, successfully or not.
inline bool IsCompleted(TaskStatus s) {
    return s == TaskStatus::RanToCompletion || s == TaskStatus::Canceled || s == TaskStatus::Faulted;
}

class FirebaseApp {
public:
    virtual ~FirebaseApp() = default;
    // Checks and fixes the platform dependencies; `done` runs on the worker thread.
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
    // Fetching the default app instance creates the app on first use.
    virtual void DefaultInstance() = 0;
    virtual bool HasDefaultInstance() const = 0;
};

// An analytics event parameter: a name with a text or a double value.
struct Parameter {
    std::string name;
    std::variant<std::string, double> value;
    static Parameter Text(std::string name, std::string value) { return {std::move(name), std::move(value)}; }
    static Parameter Number(std::string name, double value) { return {std::move(name), value}; }
    bool operator==(const Parameter&) const = default;
};

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void LogEvent(const std::string& name) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) = 0;
};

// A default as handed to remote config: text, bool, 64-bit integer or double.
using BoxedValue = std::variant<std::string, bool, std::int64_t, double>;

enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };

struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    // Time of the last fetch in milliseconds since 1970-01-01 00:00:00 UTC; 0 before any.
    std::int64_t fetchTimeMs = 0;
};
// The time as "yyyy-MM-dd HH:mm:ss" in UTC, the date-time text used in our log lines.
std::string FormatFetchTime(std::int64_t fetchTimeMs);

enum class ValueSource { Static = 0, Default = 1, Remote = 2 };

// A remote-config value as text with the client's conversions:
// - bool: true for "1", "true", "t", "yes", "y", "on" in any letter case, false otherwise;
// - 64-bit integer: the whole text (surrounding spaces allowed) as a decimal integer, else 0;
// - double: the whole text (surrounding spaces allowed) as a decimal number, else 0.0.
// A key with neither an active value nor a default is the static value: "" (false, 0, 0.0).
struct ConfigValue {
    std::string text;
    ValueSource source = ValueSource::Static;
    const std::string& StringValue() const { return text; }
    bool BooleanValue() const;
    std::int64_t LongValue() const;
    double DoubleValue() const;
};

class RemoteConfig {
public:
    virtual ~RemoteConfig() = default;
    // Each completion runs on the worker thread.
    virtual void SetDefaultsAsync(std::map<std::string, BoxedValue> defaults,
                                  std::function<void(TaskStatus)> done) = 0;
    // A cache expiration of zero makes every fetch ask the server.
    virtual void FetchAsync(double cacheExpirationSeconds, std::function<void(TaskStatus)> done) = 0;
    virtual ConfigInfo Info() const = 0;
    // Makes the last fetched values active.
    virtual void ActivateAsync(std::function<void(TaskStatus)> done) = 0;
    // The active value of `key`, else its default, else the static value.
    virtual ConfigValue GetValue(const std::string& key) const = 0;
};

}  // namespace platform::firebase
