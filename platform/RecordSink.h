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

class RecordSink {
public:
    virtual ~RecordSink() = default;
    virtual void Write(const nlohmann::json& record) = 0;
};

// Keeps every record in memory.
class MemorySink : public RecordSink {
public:
    void Write(const nlohmann::json& record) override;
    std::vector<nlohmann::json> Records() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<nlohmann::json> records_;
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
