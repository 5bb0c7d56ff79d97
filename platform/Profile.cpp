/*
 * Reads typed knobs from one JSON object, falling back to defaults and collecting errors instead
 * of throwing. The typed readers look a key up through Find, which also notes it as asked for;
 * Finish later compares those notes with the keys present to report the unknown ones. Child
 * readers append to the same error list but keep their own notes, so each needs its own Finish.
 */
#include "platform/Profile.h"

#include <algorithm>
#include <cmath>

namespace platform {

ProfileReader::ProfileReader(const nlohmann::json* object, std::string path, ProfileErrors& errors)
    : object_(object), path_(std::move(path)), errors_(&errors) {
    // A value of the wrong type gives one error here and is then dropped, so later knobs quietly
    // take their defaults instead of each adding an error.
    if (object_ && !object_->is_object()) {
        errors_->push_back((path_.empty() ? std::string("profile") : path_) + ": expected an object");
        object_ = nullptr;
    }
}

std::string ProfileReader::PathOf(const std::string& key) const {
    // "fetch" under "remote" gives "remote.fetch"; at the top level, where the path is empty,
    // there is no leading dot.
    return path_.empty() ? key : path_ + "." + key;
}

void ProfileReader::Error(const std::string& key, const std::string& expected) {
    errors_->push_back(PathOf(key) + ": expected " + expected);
}

const nlohmann::json* ProfileReader::Find(const std::string& key) {
    // Noted even when the key is absent or its value turns out wrong, so Finish does not also call
    // it unknown. The result may point to a JSON null, which the typed readers reject as a wrong
    // type.
    read_.push_back(key);
    if (!object_) return nullptr;
    auto it = object_->find(key);
    return it == object_->end() ? nullptr : &*it;
}

// Does not mark the key as read; a caller that stops here must note it itself, as NullableNumber
// does.
bool ProfileReader::Has(const std::string& key) const { return object_ && object_->contains(key); }

bool ProfileReader::Bool(const std::string& key, bool fallback) {
    const auto* v = Find(key);
    if (!v) return fallback;
    if (!v->is_boolean()) {
        Error(key, "true or false");
        return fallback;
    }
    return v->get<bool>();
}

double ProfileReader::Number(const std::string& key, double fallback, double minimum, double maximum) {
    const auto* v = Find(key);
    if (!v) return fallback;
    if (!v->is_number()) {
        Error(key, "a number");
        return fallback;
    }
    const double d = v->get<double>();
    // Both bounds are allowed. A value outside is not clamped: 12 with a maximum of 10 yields the
    // fallback, not 10.
    if (!std::isfinite(d) || d < minimum || d > maximum) {
        Error(key,
              "a number from " + nlohmann::json(minimum).dump() + " to " + nlohmann::json(maximum).dump());
        return fallback;
    }
    return d;
}

int ProfileReader::Int(const std::string& key, int fallback, int minimum, int maximum) {
    const auto* v = Find(key);
    if (!v) return fallback;
    // Judged by how the number is written: 3 passes, while 3.0 is parsed as floating point and
    // refused.
    if (!v->is_number_integer()) {
        Error(key, "a whole number");
        return fallback;
    }
    // Compared in the wider type before narrowing, so 5000000000 is reported instead of being cut
    // down to some int.
    const auto i = v->get<long long>();
    if (i < minimum || i > maximum) {
        Error(key, "a whole number from " + std::to_string(minimum) + " to " + std::to_string(maximum));
        return fallback;
    }
    return static_cast<int>(i);
}

std::string ProfileReader::String(const std::string& key, const std::string& fallback) {
    const auto* v = Find(key);
    if (!v) return fallback;
    if (!v->is_string()) {
        Error(key, "a text");
        return fallback;
    }
    return v->get<std::string>();
}

std::string ProfileReader::Choice(const std::string& key, const std::string& fallback,
                                  const std::vector<std::string>& choices) {
    const auto* v = Find(key);
    if (!v) return fallback;
    // A value that is not a text falls through to the same error as an unlisted text.
    if (v->is_string()) {
        const auto s = v->get<std::string>();
        if (std::find(choices.begin(), choices.end(), s) != choices.end()) return s;
    }
    std::string list;
    for (const auto& c : choices) list += (list.empty() ? "" : ", ") + ("\"" + c + "\"");
    Error(key, "one of " + list);
    return fallback;
}

std::optional<double> ProfileReader::NullableNumber(const std::string& key, std::optional<double> fallback,
                                                    double minimum, double maximum) {
    // An explicit null means "none" and is caught before Number, which would report it as a wrong
    // type.
    if (Has(key) && object_->at(key).is_null()) {
        read_.push_back(key);
        return std::nullopt;
    }
    if (!Has(key)) {
        read_.push_back(key);
        return fallback;
    }
    // Number accepts finite values alone, so NaN coming back can only mean it has already reported
    // an error.
    const double none = std::nan("");
    const double d = Number(key, none, minimum, maximum);
    if (std::isnan(d)) return fallback;
    return d;
}

std::map<std::string, std::string> ProfileReader::TextMap(const std::string& key) {
    std::map<std::string, std::string> out;
    const auto* v = Find(key);
    if (!v) return out;
    if (!v->is_object()) {
        Error(key, "an object of texts");
        return out;
    }
    for (auto it = v->begin(); it != v->end(); ++it) {
        if (!it.value().is_string()) {
            // A bad entry is reported under its own path and skipped; the remaining entries are
            // still read.
            errors_->push_back(PathOf(key) + "." + it.key() + ": expected a text");
            continue;
        }
        out[it.key()] = it.value().get<std::string>();
    }
    return out;
}

ProfileReader ProfileReader::Child(const std::string& key) {
    const auto* v = Find(key);
    // A null section counts as omitted. The child points into this reader's JSON, which must
    // outlive it.
    if (v && v->is_null()) v = nullptr;
    return ProfileReader(v, PathOf(key), *errors_);
}

void ProfileReader::Finish() {
    if (!object_) return;
    for (auto it = object_->begin(); it != object_->end(); ++it)
        if (std::find(read_.begin(), read_.end(), it.key()) == read_.end())
            errors_->push_back(PathOf(it.key()) + ": unknown knob");
}

std::string JoinErrors(const ProfileErrors& errors) {
    std::string out;
    for (const auto& e : errors) out += (out.empty() ? "" : "\n") + e;
    return out;
}

}  // namespace platform
