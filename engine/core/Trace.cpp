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

namespace {

// Whether `r` has exactly the keys of such a record, each with a value its field can be
// assigned to without allocating.
bool SameShape(const nlohmann::json& r, std::initializer_list<TraceField> fields) {
    if (!r.is_object() || r.size() != fields.size() + 2 || !r.contains("kind") || !r.contains("t"))
        return false;
    for (const TraceField& f : fields) {
        const auto it = r.find(f.key);
        if (it == r.end()) return false;
        if (f.type == TraceField::Type::Text ? !it->is_string() : !it->is_number()) return false;
    }
    return true;
}

}  // namespace

void Trace::RecordFields(std::string_view kind, std::initializer_list<TraceField> fields) {
    std::lock_guard lock(mutex_);
    if (!WantedLocked()) return;
    // Records of a few shapes alternate from frame to frame (a log line, a preference): each
    // shape keeps its own record, its keys reused and its values assigned in place.
    constexpr std::size_t kShapes = 8;
    nlohmann::json* record = nullptr;
    for (nlohmann::json& r : scratch_) {
        if (SameShape(r, fields)) {
            record = &r;
            break;
        }
    }
    if (!record) {
        if (scratch_.size() < kShapes) {
            scratch_.emplace_back();
            record = &scratch_.back();
        } else {
            record = &scratch_[nextScratch_++ % kShapes];
        }
        nlohmann::json& r = *record;
        r = nlohmann::json::object();
        for (const TraceField& f : fields)
            r[f.key] = f.type == TraceField::Type::Text ? nlohmann::json(std::string()) : nlohmann::json(0);
        r["kind"] = std::string();
        r["t"] = 0.0;
    }
    nlohmann::json& r = *record;
    for (const TraceField& f : fields) {
        nlohmann::json& value = *r.find(f.key);
        switch (f.type) {
            case TraceField::Type::Text:
                value.get_ref<std::string&>().assign(f.text);
                break;
            case TraceField::Type::Integer:
                value = f.integer;
                break;
            case TraceField::Type::Number:
                value = f.number;
                break;
        }
    }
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
