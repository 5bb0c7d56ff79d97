#include "platform/max/MaxProfile.h"

#include <algorithm>

namespace platform::max {

namespace {

const char* const kKnobs[] = {"fill",         "load_latency_s", "show_fail",          "auto_close_s",
                              "reward",       "revenue",        "network_name",       "currency",
                              "reward_twice", "reward_after_close", "no_paid_event"};

bool IsKnob(const std::string& key) {
    return std::any_of(std::begin(kKnobs), std::end(kKnobs), [&](const char* k) { return key == k; });
}

void Number(const nlohmann::json& v, const std::string& at, double lo, double hi, double& out,
            std::vector<std::string>& errors) {
    if (!v.is_number() || v.get<double>() < lo || v.get<double>() > hi) {
        errors.push_back(at + ": expected a number from " + nlohmann::json(lo).dump() + " to " +
                         (hi > 1e300 ? std::string("any") : nlohmann::json(hi).dump()));
        return;
    }
    out = v.get<double>();
}

void Flag(const nlohmann::json& v, const std::string& at, bool& out, std::vector<std::string>& errors) {
    if (!v.is_boolean()) {
        errors.push_back(at + ": expected true or false");
        return;
    }
    out = v.get<bool>();
}

void Text(const nlohmann::json& v, const std::string& at, std::string& out, std::vector<std::string>& errors) {
    if (!v.is_string()) {
        errors.push_back(at + ": expected a text");
        return;
    }
    out = v.get<std::string>();
}

// Applies the knobs of `object` onto `profile`; "formats" is allowed only at the top.
void ApplyKnobs(const nlohmann::json& object, const std::string& path, bool top, FormatProfile& profile,
                std::vector<std::string>& errors) {
    constexpr double kAny = 1e308;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& v = it.value();
        const std::string at = path + "." + key;
        if (top && key == "formats") continue;
        if (!IsKnob(key)) {
            errors.push_back(at + ": unknown knob");
            continue;
        }
        if (key == "fill") Number(v, at, 0, 1, profile.fill, errors);
        else if (key == "load_latency_s") Number(v, at, 0, kAny, profile.load_latency_s, errors);
        else if (key == "show_fail") Number(v, at, 0, 1, profile.show_fail, errors);
        else if (key == "revenue") Number(v, at, 0, kAny, profile.revenue, errors);
        else if (key == "auto_close_s") {
            if (v.is_null()) {
                profile.auto_close_s.reset();
            } else {
                double seconds = 0;
                const auto before = errors.size();
                Number(v, at, 0, kAny, seconds, errors);
                if (errors.size() == before) profile.auto_close_s = seconds;
            }
        } else if (key == "reward") Flag(v, at, profile.reward, errors);
        else if (key == "reward_twice") Flag(v, at, profile.reward_twice, errors);
        else if (key == "reward_after_close") Flag(v, at, profile.reward_after_close, errors);
        else if (key == "no_paid_event") Flag(v, at, profile.no_paid_event, errors);
        else if (key == "network_name") Text(v, at, profile.network_name, errors);
        else if (key == "currency") Text(v, at, profile.currency, errors);
    }
}

}  // namespace

MaxProfile MaxProfile::FromJson(const nlohmann::json& object, const std::string& path,
                                std::vector<std::string>& errors) {
    MaxProfile result;
    if (object.is_null()) return result;
    if (!object.is_object()) {
        errors.push_back(path + ": expected an object");
        return result;
    }
    FormatProfile common;
    ApplyKnobs(object, path, true, common, errors);
    for (Format f : kAllFormats) result.For(f) = common;

    auto formats = object.find("formats");
    if (formats == object.end()) return result;
    const std::string formatsPath = path + ".formats";
    if (!formats->is_object()) {
        errors.push_back(formatsPath + ": expected an object");
        return result;
    }
    for (auto it = formats->begin(); it != formats->end(); ++it) {
        const std::string at = formatsPath + "." + it.key();
        const Format* match = std::find_if(std::begin(kAllFormats), std::end(kAllFormats),
                                           [&](Format f) { return it.key() == FormatKey(f); });
        if (match == std::end(kAllFormats)) {
            errors.push_back(at + ": unknown format");
            continue;
        }
        if (!it.value().is_object()) {
            errors.push_back(at + ": expected an object");
            continue;
        }
        ApplyKnobs(it.value(), at, false, result.For(*match), errors);
    }
    return result;
}

}  // namespace platform::max
