#pragma once
// Where the analytics events and attribution records of the simulated clients end up:
// memory in tests, a JSON-lines file on the desktop. Every sink is thread-safe, because the
// Firebase completion thread logs events too.

#include <nlohmann/json.hpp>

#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

// How many of the newest records the in-memory lists keep: a long session would otherwise
// grow them for as long as it runs. The files and the trace stream everything.
inline constexpr std::size_t kDefaultRecordTail = 4096;

// Drops the oldest entries once a list holds twice `limit`, keeping the newest `limit`
// (trimming in one go keeps the cost per entry constant).
template <class T>
void KeepTail(std::vector<T>& list, std::size_t limit) {
    if (list.size() > 2 * limit) list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(limit));
}

class RecordSink {
public:
    virtual ~RecordSink() = default;
    virtual void Write(const nlohmann::json& record) = 0;
};

// Keeps the newest records in memory (at least `Limit()` of them).
class MemorySink : public RecordSink {
public:
    void Write(const nlohmann::json& record) override;
    std::vector<nlohmann::json> Records() const;
    void Clear();
    void SetLimit(std::size_t limit);
    // Every record written, kept or not.
    std::size_t Written() const;

private:
    mutable std::mutex mutex_;
    std::vector<nlohmann::json> records_;
    std::size_t limit_ = kDefaultRecordTail;
    std::size_t written_ = 0;
};

// Appends one JSON record per line to a file, flushed per record so a crash keeps what was
// written. The folder is created when missing.
class JsonLinesSink : public RecordSink {
public:
    explicit JsonLinesSink(const std::string& path);
    bool IsOpen() const { return out_.is_open(); }
    const std::string& FilePath() const { return path_; }
    void Write(const nlohmann::json& record) override;

private:
    std::mutex mutex_;
    std::string path_;
    std::ofstream out_;
};

// Passes each record to two sinks (memory and a file); either may be null.
class TeeSink : public RecordSink {
public:
    TeeSink(RecordSink* first, RecordSink* second) : first_(first), second_(second) {}
    void Write(const nlohmann::json& record) override {
        if (first_) first_->Write(record);
        if (second_) second_->Write(record);
    }

private:
    RecordSink* first_;
    RecordSink* second_;
};

}  // namespace platform
