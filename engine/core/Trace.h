#pragma once
// The run's trace: JSON records with the real time `t` and a `kind` ("event", "log", "ad",
// "pref", "scene", "attribution", "reward", "error"). Platform simulations and the scenario
// runner write to it; tests read it from memory.

#include <nlohmann/json.hpp>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class Time;

class Trace {
public:
    explicit Trace(const Time& time) : time_(time) {}

    // Adds `t` and `kind` to `fields` and keeps the record (and passes it to the writer).
    void Record(const std::string& kind, nlohmann::json fields = nlohmann::json::object());
    // Records of one kind, or all, in order.
    std::vector<nlohmann::json> Records(const std::string& kind = "") const;
    void Clear();
    // Also hands every record to `writer` (the scenario runner's JSON-lines file).
    void SetWriter(std::function<void(const nlohmann::json&)> writer);
    // Keeping records in memory can be turned off for long runs.
    void SetKeepInMemory(bool keep) {
        std::lock_guard lock(mutex_);
        keep_ = keep;
    }

private:
    const Time& time_;
    mutable std::mutex mutex_;
    std::vector<nlohmann::json> records_;
    std::function<void(const nlohmann::json&)> writer_;
    bool keep_ = true;
};

}  // namespace engine
