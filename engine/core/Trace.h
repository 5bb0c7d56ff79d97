#pragma once
// The run's trace: JSON records with the real time `t` and a `kind` ("event", "log", "ad",
// "pref", "scene", "attribution", "reward", "error"). Platform simulations and the scenario
// runner write to it; tests read it from memory.
//
// A record goes to the writer (a scenario's JSON-lines file, streamed as it happens) and is kept
// in memory, by default all of them. A long run bounds what it keeps to the newest records
// (SetMemoryLimit), so its memory stays flat however long it plays; with neither a writer nor
// memory, records are not built at all (Wanted), so the frames of such a run make none.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class Time;

class Trace {
public:
    static constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();

    explicit Trace(const Time& time) : time_(time) {}

    // Adds `t` and `kind` to `fields`, passes the record to the writer and keeps it.
    void Record(const std::string& kind, nlohmann::json fields = nlohmann::json::object());
    // Whether a record would go anywhere: callers skip building one when not.
    bool Wanted() const {
        std::lock_guard lock(mutex_);
        return writer_ || (keep_ && limit_ > 0);
    }
    // Records of one kind, or all, in order (the newest ones, under a memory limit).
    std::vector<nlohmann::json> Records(const std::string& kind = "") const;
    // Records made since the start, including those no longer kept.
    std::size_t RecordCount() const {
        std::lock_guard lock(mutex_);
        return count_;
    }
    void Clear();
    // Also hands every record to `writer` (the scenario runner's JSON-lines file).
    void SetWriter(std::function<void(const nlohmann::json&)> writer);
    // Keeps at most the newest `records` in memory (kUnlimited by default), dropping older ones.
    void SetMemoryLimit(std::size_t records);
    std::size_t MemoryLimit() const {
        std::lock_guard lock(mutex_);
        return limit_;
    }
    // Keeping records in memory can be turned off for long runs (those kept so far stay).
    void SetKeepInMemory(bool keep) {
        std::lock_guard lock(mutex_);
        keep_ = keep;
    }

private:
    const Time& time_;
    mutable std::mutex mutex_;
    std::deque<nlohmann::json> records_;
    std::function<void(const nlohmann::json&)> writer_;
    std::size_t limit_ = kUnlimited;
    std::size_t count_ = 0;
    bool keep_ = true;
};

}  // namespace engine
