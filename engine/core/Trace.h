#pragma once
// The run's trace: JSON records with the real time `t` and a `kind` ("event", "log", "ad",
// "pref", "scene", "attribution", "reward", "error"). Platform simulations and the scenario
// runner write to it; tests read it from memory.
//
// A record goes to the writers (a scenario's JSON-lines file, streamed as it happens) and is
// kept in memory, by default all of them. A long run bounds what it keeps to the newest records
// (SetMemoryLimit), so its memory stays flat however long it plays; with neither a writer nor
// memory, records are not built at all (Wanted), so the frames of such a run make none.
//
// Records made every frame (the log's lines, a preference rewritten every frame) go through
// RecordFields, which builds them in storage the trace reuses; with a line writer and a bounded
// tail, such a record allocates nothing.

#include "engine/core/TraceTail.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Time;

// A field of a record made by RecordFields: a text or a number, as a JSON value of that type.
struct TraceField {
    enum class Type { Text, Integer, Number };
    TraceField(const char* k, std::string_view text) : key(k), type(Type::Text), text(text) {}
    TraceField(const char* k, const char* text) : key(k), type(Type::Text), text(text) {}
    TraceField(const char* k, int value) : key(k), type(Type::Integer), integer(value) {}
    TraceField(const char* k, std::int64_t value) : key(k), type(Type::Integer), integer(value) {}
    TraceField(const char* k, double value) : key(k), type(Type::Number), number(value) {}

    const char* key;
    Type type;
    std::string_view text;
    std::int64_t integer = 0;
    double number = 0;
};

class Trace {
public:
    static constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();

    explicit Trace(const Time& time);
    ~Trace();

    // Adds `t` and `kind` to `fields`, passes the record to the writers and keeps it.
    void Record(const std::string& kind, nlohmann::json fields = nlohmann::json::object());
    // The same record as Record(kind, {{key, value}, ...}) gives, built in reused storage:
    // nothing is allocated once a record with the same keys and types of value has been made.
    void RecordFields(std::string_view kind, std::initializer_list<TraceField> fields);
    // Whether a record would go anywhere: callers skip building one when not.
    bool Wanted() const {
        std::lock_guard lock(mutex_);
        return WantedLocked();
    }
    // Records of one kind, or all, in order (the newest ones, under a memory limit).
    std::vector<nlohmann::json> Records(const std::string& kind = "") const;
    // Records made since the start, including those no longer kept.
    std::size_t RecordCount() const {
        std::lock_guard lock(mutex_);
        return count_;
    }
    void Clear();
    // Also hands every record to `writer`.
    void SetWriter(std::function<void(const nlohmann::json&)> writer);
    // Also hands every record to `writer` as its JSON line (the record's dump(), without the
    // newline), in a buffer the trace reuses: the scenario runner's JSON-lines file.
    void SetLineWriter(std::function<void(std::string_view)> writer);
    // Keeps at most the newest `records` in memory (kUnlimited by default), dropping older ones.
    // A bounded tail is allocated here, at once.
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
    struct LineSerializer;
    bool WantedLocked() const { return writer_ || lineWriter_ || (keep_ && limit_ > 0); }
    // Stamps `fields` and hands it on; `owned` may be moved into memory.
    void Emit(nlohmann::json& fields, bool owned);

    const Time& time_;
    mutable std::mutex mutex_;
    // Kept records: all of them as JSON while unlimited, else the newest as lines.
    std::vector<nlohmann::json> records_;
    TraceTail tail_;
    std::function<void(const nlohmann::json&)> writer_;
    std::function<void(std::string_view)> lineWriter_;
    // The records RecordFields fills in place, one for each shape of record seen lately, and the
    // line records are written into.
    std::vector<nlohmann::json> scratch_;
    std::size_t nextScratch_ = 0;
    std::string line_;
    // The time stamp as the last flat line wrote it: the records of one frame share it.
    struct StampText {
        std::uint64_t bits = ~std::uint64_t{0};
        char text[32];
        std::size_t size = 0;
    };
    StampText stamp_;
    std::unique_ptr<LineSerializer> serializer_;
    std::size_t limit_ = kUnlimited;
    std::size_t count_ = 0;
    bool keep_ = true;
};

}  // namespace engine
