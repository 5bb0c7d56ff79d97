#include "engine/core/Trace.h"

#include "engine/core/Time.h"

#include <nlohmann/detail/conversions/to_chars.hpp>
#include <nlohmann/detail/output/output_adapters.hpp>
#include <nlohmann/detail/output/serializer.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>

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

// At most this many fields go the in-place way; a record with more is built as JSON.
constexpr std::size_t kMaxFields = 8;
using FieldList = std::array<const TraceField*, kMaxFields>;

// The fields a record keeps, as Record keeps them: the first of a key given twice, and none named
// "kind" or "t" (the record's own). False when there are too many.
bool KeptFields(std::initializer_list<TraceField> fields, FieldList& kept, std::size_t& n) {
    n = 0;
    for (const TraceField& f : fields) {
        const std::string_view key = f.key;
        if (key == "kind" || key == "t") continue;
        bool seen = false;
        for (std::size_t i = 0; i < n && !seen; ++i) seen = key == kept[i]->key;
        if (seen) continue;
        if (n == kMaxFields) return false;
        kept[n++] = &f;
    }
    return true;
}

// Whether `r` has exactly the keys of such a record, each with a value its field can be
// assigned to without allocating.
bool SameShape(const nlohmann::json& r, const FieldList& fields, std::size_t n) {
    if (!r.is_object() || r.size() != n + 2 || !r.contains("kind") || !r.contains("t")) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const auto it = r.find(fields[i]->key);
        if (it == r.end()) return false;
        if (fields[i]->type == TraceField::Type::Text ? !it->is_string() : !it->is_number()) return false;
    }
    return true;
}

nlohmann::json ValueOf(const TraceField& f) {
    switch (f.type) {
        case TraceField::Type::Text:
            return std::string(f.text);
        case TraceField::Type::Integer:
            return f.integer;
        case TraceField::Type::Number:
            return f.number;
    }
    return nullptr;
}

// A text as dump() writes it, for text of ASCII characters only.
void AppendEscaped(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char code[8];
                    std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(c));
                    out += code;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

bool Ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The line dump() would write for the record {kind, t, fields...}, written straight into `out`:
// keys in the order of a JSON object's (sorted), numbers formatted by the library's own routine.
// False, leaving the record to the JSON path, for text that is not plain ASCII: only that path
// checks it as UTF-8 exactly as dump() does.
template <class Stamp>
bool FlatLine(std::string& out, std::string_view kind, double t, Stamp& stamp, const FieldList& fields,
              std::size_t n) {
    if (!Ascii(kind)) return false;
    struct Entry {
        std::string_view key;
        const TraceField* field;  // null: "kind" or "t"
    };
    std::array<Entry, kMaxFields + 2> entries;
    std::size_t count = 0;
    entries[count++] = {"kind", nullptr};
    entries[count++] = {"t", nullptr};
    for (std::size_t i = 0; i < n; ++i) {
        const TraceField& f = *fields[i];
        const std::string_view key = f.key;
        if (!Ascii(key) || (f.type == TraceField::Type::Text && !Ascii(f.text))) return false;
        entries[count++] = {key, &f};
    }
    std::sort(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(count),
              [](const Entry& a, const Entry& b) { return a.key < b.key; });
    char number[64];
    const auto appendNumber = [&](double x) {
        if (!std::isfinite(x)) {
            out += "null";
            return;
        }
        const char* end = nlohmann::detail::to_chars(number, number + sizeof number, x);
        out.append(number, static_cast<std::size_t>(end - number));
    };
    out.clear();
    out += '{';
    for (std::size_t i = 0; i < count; ++i) {
        if (i) out += ',';
        AppendEscaped(out, entries[i].key);
        out += ':';
        const TraceField* f = entries[i].field;
        if (!f) {
            if (entries[i].key == "kind") {
                AppendEscaped(out, kind);
            } else if (!std::isfinite(t)) {
                out += "null";
            } else {
                const auto bits = std::bit_cast<std::uint64_t>(t);
                if (bits != stamp.bits || stamp.size == 0) {
                    const char* end =
                        nlohmann::detail::to_chars(stamp.text, stamp.text + sizeof stamp.text, t);
                    stamp.size = static_cast<std::size_t>(end - stamp.text);
                    stamp.bits = bits;
                }
                out.append(stamp.text, stamp.size);
            }
            continue;
        }
        switch (f->type) {
            case TraceField::Type::Text:
                AppendEscaped(out, f->text);
                break;
            case TraceField::Type::Integer: {
                const auto r = std::to_chars(number, number + sizeof number, f->integer);
                out.append(number, static_cast<std::size_t>(r.ptr - number));
                break;
            }
            case TraceField::Type::Number:
                appendNumber(f->number);
                break;
        }
    }
    out += '}';
    return true;
}

}  // namespace

void Trace::RecordFields(std::string_view kind, std::initializer_list<TraceField> fields) {
    std::lock_guard lock(mutex_);
    if (!WantedLocked()) return;
    FieldList kept;
    std::size_t n = 0;
    if (!KeptFields(fields, kept, n)) {
        nlohmann::json record = nlohmann::json::object();
        for (const TraceField& f : fields) record.emplace(f.key, ValueOf(f));
        record["kind"] = std::string(kind);
        Emit(record, true);
        return;
    }
    const bool keep = keep_ && limit_ > 0;
    if (!writer_ && !(keep && limit_ == kUnlimited) &&
        FlatLine(line_, kind, time_.RealtimeShared(), stamp_, kept, n)) {
        // Only lines are wanted: written straight, with no record built.
        ++count_;
        if (lineWriter_) lineWriter_(line_);
        if (keep) tail_.Push(line_);
        return;
    }
    // Records of a few shapes alternate from frame to frame (a log line, a preference): each
    // shape keeps its own record, its keys reused and its values assigned in place.
    constexpr std::size_t kShapes = 8;
    nlohmann::json* record = nullptr;
    for (nlohmann::json& r : scratch_) {
        if (SameShape(r, kept, n)) {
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
        for (std::size_t i = 0; i < n; ++i)
            r[kept[i]->key] =
                kept[i]->type == TraceField::Type::Text ? nlohmann::json(std::string()) : nlohmann::json(0);
        r["kind"] = std::string();
        r["t"] = 0.0;
    }
    nlohmann::json& r = *record;
    for (std::size_t i = 0; i < n; ++i) {
        const TraceField& f = *kept[i];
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
