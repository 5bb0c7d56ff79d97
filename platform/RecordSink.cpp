/*
 * Stores records in memory or appends them to a file, with a mutex per sink so that threads can
 * write concurrently.
 */
#include "platform/RecordSink.h"

#include <filesystem>
#include <system_error>

namespace platform {

void MemorySink::Write(const nlohmann::json& record) {
    std::lock_guard lock(mutex_);
    records_.push_back(record);
    // Counted before trimming, and left alone by Clear. With a limit of 4, the ninth record held
    // cuts the list to the newest 4.
    ++written_;
    KeepTail(records_, limit_);
}

void MemorySink::SetLimit(std::size_t limit) {
    std::lock_guard lock(mutex_);
    limit_ = limit;
    KeepTail(records_, limit_);
}

std::size_t MemorySink::Written() const {
    std::lock_guard lock(mutex_);
    return written_;
}

std::vector<nlohmann::json> MemorySink::Records() const {
    std::lock_guard lock(mutex_);
    return records_;
}

void MemorySink::Clear() {
    std::lock_guard lock(mutex_);
    records_.clear();
}

JsonLinesSink::JsonLinesSink(const std::string& path) : path_(path) {
    // A folder that cannot be made does not throw; the file then fails to open and Write drops its
    // records.
    std::error_code ec;
    const auto folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    out_.open(path, std::ios::app);
}

void JsonLinesSink::Write(const nlohmann::json& record) {
    std::lock_guard lock(mutex_);
    if (!out_.is_open()) return;
    out_ << record.dump() << '\n';
    out_.flush();
}

}  // namespace platform
