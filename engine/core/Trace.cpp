#include "engine/core/Trace.h"

#include "engine/core/Time.h"

#include <nlohmann/detail/output/output_adapters.hpp>
#include <nlohmann/detail/output/serializer.hpp>

namespace engine {

// The library's own serializer, kept with its output bound to the trace's line buffer: a line
// reads exactly as dump() writes it, and writing one allocates nothing once the buffer has grown.
struct Trace::LineSerializer {
    explicit LineSerializer(std::string& line)
        : serializer(nlohmann::detail::output_adapter<char, std::string>(line), ' ') {}
    nlohmann::detail::serializer<nlohmann::json> serializer;
};

Trace::Trace(const Time& time) : time_(time), serializer_(std::make_unique<LineSerializer>(line_)) {
    line_.reserve(1024);
}

Trace::~Trace() = default;

void Trace::Record(const std::string& kind, nlohmann::json fields) {
    if (!fields.is_object()) {
        // A bare value is kept rather than dropped.
        fields = nlohmann::json{{"value", std::move(fields)}};
    }
    fields["kind"] = kind;
    std::lock_guard lock(mutex_);
    Emit(fields, true);
}

void Trace::RecordTexts(std::string_view kind, std::initializer_list<TraceText> fields) {
    std::lock_guard lock(mutex_);
    if (!WantedLocked()) return;
    nlohmann::json& r = scratch_;
    // The keys of the last such record are reused when they are the same, values assigned in place.
    bool same = r.is_object() && r.size() == fields.size() + 2 && r.contains("kind") && r.contains("t");
    for (const TraceText& f : fields) {
        if (!same) break;
        const auto it = r.find(f.key);
        same = it != r.end() && it->is_string();
    }
    if (!same) {
        r = nlohmann::json::object();
        for (const TraceText& f : fields) r[f.key] = std::string();
        r["kind"] = std::string();
        r["t"] = 0.0;
    }
    for (const TraceText& f : fields) r.find(f.key)->get_ref<std::string&>().assign(f.value);
    r.find("kind")->get_ref<std::string&>().assign(kind);
    Emit(r, false);
}

void Trace::Emit(nlohmann::json& fields, bool owned) {
    // Stamped and written under the lock, so records from two threads keep one order and their
    // times never run backwards in it. Any thread may record; only the main thread advances
    // the clock, hence the shared reading.
    fields["t"] = time_.RealtimeShared();
    ++count_;
    if (writer_) writer_(fields);
    const bool keep = keep_ && limit_ > 0;
    const bool toTail = keep && limit_ != kUnlimited;
    if (lineWriter_ || toTail) {
        line_.clear();
        try {
            serializer_->serializer.dump(fields, false, false, 0);
        } catch (const nlohmann::json::type_error&) {
            // Text that is not UTF-8 cannot be written as it stands; the tail keeps it with the
            // bad bytes replaced.
            if (lineWriter_) throw;
            line_ = fields.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        }
        if (lineWriter_) lineWriter_(line_);
    }
    if (!keep) return;
    if (toTail) {
        tail_.Push(line_);
    } else if (owned) {
        records_.push_back(std::move(fields));
    } else {
        records_.push_back(fields);
    }
}

std::vector<nlohmann::json> Trace::Records(const std::string& kind) const {
    std::lock_guard lock(mutex_);
    std::vector<nlohmann::json> out;
    if (limit_ != kUnlimited) {
        tail_.ForEach([&](std::string_view line) {
            nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
            if (kind.empty() || record["kind"] == kind) out.push_back(std::move(record));
        });
        return out;
    }
    for (const auto& record : records_) {
        if (kind.empty() || record["kind"] == kind) out.push_back(record);
    }
    return out;
}

void Trace::Clear() {
    std::lock_guard lock(mutex_);
    records_.clear();
    tail_.Clear();
}

void Trace::SetWriter(std::function<void(const nlohmann::json&)> writer) {
    std::lock_guard lock(mutex_);
    writer_ = std::move(writer);
}

void Trace::SetLineWriter(std::function<void(std::string_view)> writer) {
    std::lock_guard lock(mutex_);
    lineWriter_ = std::move(writer);
}

void Trace::SetMemoryLimit(std::size_t records) {
    std::lock_guard lock(mutex_);
    if (records == limit_) return;
    // What is kept so far, newest last, as records.
    std::vector<nlohmann::json> kept;
    if (limit_ == kUnlimited) {
        kept = std::move(records_);
    } else {
        tail_.ForEach(
            [&](std::string_view line) { kept.push_back(nlohmann::json::parse(line, nullptr, false)); });
    }
    records_.clear();
    limit_ = records;
    const std::size_t drop = kept.size() > limit_ ? kept.size() - limit_ : 0;
    if (limit_ == kUnlimited) {
        tail_.Reset(0);
        records_.assign(std::make_move_iterator(kept.begin() + static_cast<std::ptrdiff_t>(drop)),
                        std::make_move_iterator(kept.end()));
        return;
    }
    tail_.Reset(limit_);
    for (std::size_t i = drop; i < kept.size(); ++i)
        tail_.Push(kept[i].dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace engine
