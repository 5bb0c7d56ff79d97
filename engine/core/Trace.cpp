#include "engine/core/Trace.h"

#include "engine/core/Time.h"

namespace engine {

void Trace::Record(const std::string& kind, nlohmann::json fields) {
    if (!fields.is_object()) {
        // A bare value is kept rather than dropped.
        fields = nlohmann::json{{"value", std::move(fields)}};
    }
    fields["kind"] = kind;
    std::lock_guard lock(mutex_);
    // Stamped and written under the lock, so records from two threads keep one order and their
    // times never run backwards in it. Any thread may record; only the main thread advances
    // the clock, hence the shared reading.
    fields["t"] = time_.RealtimeShared();
    ++count_;
    if (writer_) writer_(fields);
    if (!keep_ || limit_ == 0) return;
    if (records_.size() >= limit_) records_.pop_front();
    records_.push_back(std::move(fields));
}

std::vector<nlohmann::json> Trace::Records(const std::string& kind) const {
    std::lock_guard lock(mutex_);
    std::vector<nlohmann::json> out;
    for (const auto& record : records_) {
        if (kind.empty() || record["kind"] == kind) out.push_back(record);
    }
    return out;
}

void Trace::Clear() {
    std::lock_guard lock(mutex_);
    records_.clear();
}

void Trace::SetWriter(std::function<void(const nlohmann::json&)> writer) {
    std::lock_guard lock(mutex_);
    writer_ = std::move(writer);
}

void Trace::SetMemoryLimit(std::size_t records) {
    std::lock_guard lock(mutex_);
    limit_ = records;
    while (records_.size() > limit_) records_.pop_front();
}

}  // namespace engine
