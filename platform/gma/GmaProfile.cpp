/*
 * Turns a JSON object into a GmaProfile, working on a copy of a base profile so that a failed read
 * hands nothing back and leaves the base as it was. Parse applies the top-level knobs to every
 * format, then the per-format overrides, then the adapters and the consent settings; that order
 * decides which value wins. Both knob passes go through ReadFormatKnob, so a knob has the same
 * type and range check wherever it appears. Reading stops at the first problem, which is reported
 * through the error string with its JSON path.
 */
#include "platform/gma/GmaProfile.h"

#include <nlohmann/json.hpp>

namespace platform::gma {

namespace {

using nlohmann::json;

// Indexed by the ProfileFormat value, so the order must match the enum. A format added to the enum
// without a key here would leave a null pointer that Parse compares against.
constexpr std::array<const char*, static_cast<int>(ProfileFormat::Count)> kFormatKeys = {
    "interstitial", "rewarded", "rewarded_interstitial", "app_open", "banner", "mrec"};

// Reads one format knob into `out`. Returns false with `error` set when the key is a format
// knob with a bad value; sets `known` to whether the key is a format knob at all.
bool ReadFormatKnob(const std::string& key, const json& value, const std::string& path, FormatProfile& out,
                    bool& known, std::string& error) {
    // Assumed true until every key comparison below has missed, so a false return always comes
    // with known set: the key was right and its value was bad.
    known = true;
    const std::string where = path + "." + key;
    // Both bounds are inclusive, and the target is written only once the checks pass. A fill of
    // 1.5 gives "networks.admob.fill: 1.500000 is outside 0.000000 to 1.000000", since
    // std::to_string prints six decimals.
    auto number = [&](double& target, double lo, double hi) {
        if (!value.is_number()) {
            error = where + ": expected a number";
            return false;
        }
        const double v = value.get<double>();
        if (v < lo || v > hi) {
            error = where + ": " + std::to_string(v) + " is outside " + std::to_string(lo) + " to " +
                    std::to_string(hi);
            return false;
        }
        target = v;
        return true;
    };
    auto boolean = [&](bool& target) {
        if (!value.is_boolean()) {
            error = where + ": expected true or false";
            return false;
        }
        target = value.get<bool>();
        return true;
    };
    auto text = [&](std::string& target) {
        if (!value.is_string()) {
            error = where + ": expected a string";
            return false;
        }
        target = value.get<std::string>();
        return true;
    };
    constexpr double kLong = 1e9;
    if (key == "fill") return number(out.fill, 0, 1);
    if (key == "load_latency_s") return number(out.load_latency_s, 0, kLong);
    if (key == "show_fail") return number(out.show_fail, 0, 1);
    if (key == "auto_close_s") {
        // Null is a value here, not an omission: it clears a time inherited from the base or from
        // the top level.
        if (value.is_null()) {
            out.auto_close_s.reset();
            return true;
        }
        // Read into a local because the target is an optional; a rejected number leaves the
        // previous setting in place.
        double v = 0;
        if (!number(v, 0, kLong)) return false;
        out.auto_close_s = v;
        return true;
    }
    if (key == "refresh_s") {
        if (value.is_null()) {
            out.refresh_s.reset();
            return true;
        }
        double v = 0;
        // Zero is refused, so a refresh is turned off with null and not with 0.
        if (!number(v, 0.1, kLong)) return false;
        out.refresh_s = v;
        return true;
    }
    if (key == "reward") return boolean(out.reward);
    if (key == "revenue_micros") {
        // The type test must come first, because get throws on a string or an object. A number
        // written as 1000.0 is a float to the JSON library and is rejected too.
        if (!value.is_number_integer() || value.get<std::int64_t>() < 0) {
            error = where + ": expected a whole number of micro-units, 0 or more";
            return false;
        }
        out.revenue_micros = value.get<std::int64_t>();
        return true;
    }
    if (key == "network_name") return text(out.network_name);
    if (key == "mediation_adapter") return text(out.mediation_adapter);
    if (key == "currency") return text(out.currency);
    if (key == "reward_twice") return boolean(out.reward_twice);
    if (key == "reward_after_close") return boolean(out.reward_after_close);
    if (key == "no_paid_event") return boolean(out.no_paid_event);
    // An unknown key is not a failure at this level: the result is true with known false, and the
    // caller words the error.
    known = false;
    return true;
}

// Knobs are written to `out` as they are read, so after a failure it may be partly changed; Parse
// copes by dropping its whole copy.
bool ReadFormatObject(const json& object, const std::string& path, FormatProfile& out, std::string& error) {
    if (!object.is_object()) {
        error = path + ": expected an object";
        return false;
    }
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        if (!ReadFormatKnob(it.key(), it.value(), path, out, known, error)) return false;
        if (!known) {
            error = path + "." + it.key() + ": unknown knob";
            return false;
        }
    }
    return true;
}

// Consent keys left out keep the values already in `out`, so a change mid-run can set just one of
// them.
bool ReadConsent(const json& object, const std::string& path, ConsentProfile& out, std::string& error) {
    if (!object.is_object()) {
        error = path + ": expected an object";
        return false;
    }
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string where = path + "." + it.key();
        const json& v = it.value();
        if (it.key() == "status") {
            if (!v.is_number_integer() || v.get<int>() < 0 || v.get<int>() > 3) {
                error = where + ": expected 0 (unknown), 1 (not required), 2 (required) or 3 (obtained)";
                return false;
            }
            out.status = v.get<int>();
        } else if (it.key() == "form_available" || it.key() == "update_error" || it.key() == "form_error") {
            if (!v.is_boolean()) {
                error = where + ": expected true or false";
                return false;
            }
            // The enclosing branch admits just three keys, so the last alternative can only be
            // form_error.
            bool& target = it.key() == "form_available" ? out.form_available
                           : it.key() == "update_error" ? out.update_error
                                                        : out.form_error;
            target = v.get<bool>();
        } else if (it.key() == "form_dismiss_s") {
            if (!v.is_number() || v.get<double>() < 0) {
                error = where + ": expected a number of seconds, 0 or more";
                return false;
            }
            out.form_dismiss_s = v.get<double>();
        } else {
            error = where + ": unknown knob";
            return false;
        }
    }
    return true;
}

}  // namespace

const char* ProfileFormatKey(ProfileFormat format) {
    const int i = static_cast<int>(format);
    // The range check also covers Count itself and integers cast to the enum, which would
    // otherwise index past the table.
    return i >= 0 && i < static_cast<int>(ProfileFormat::Count) ? kFormatKeys[i] : "unknown";
}

std::optional<GmaProfile> GmaProfile::Parse(const json& profile, std::string& error,
                                            const std::string& path) {
    return Parse(profile, error, path, GmaProfile{});
}

std::optional<GmaProfile> GmaProfile::Parse(const json& profile, std::string& error, const std::string& path,
                                            const GmaProfile& base) {
    // Cleared up front so that a reused string is empty after a successful read.
    error.clear();
    if (!profile.is_object()) {
        error = path + ": expected an object";
        return std::nullopt;
    }
    GmaProfile out = base;
    // Top-level knobs first, on every format, so that every format override applies on top of
    // them whatever the order of keys in the file.
    for (auto it = profile.begin(); it != profile.end(); ++it) {
        const std::string& key = it.key();
        // These sections have their own readers below and would otherwise be rejected as unknown
        // knobs.
        if (key == "formats" || key == "adapters" || key == "consent") continue;
        // The value is parsed again for each format. It also overwrites per-format values from the
        // base: if banner had fill 1 there, a top-level fill of 0.2 makes it 0.2 unless
        // `formats.banner` sets it again.
        for (auto& format : out.formats) {
            bool known = false;
            if (!ReadFormatKnob(key, it.value(), path, format, known, error)) return std::nullopt;
            if (!known) {
                error = path + "." + key + ": unknown knob";
                return std::nullopt;
            }
        }
    }
    if (profile.contains("formats")) {
        const json& formats = profile["formats"];
        const std::string formatsPath = path + ".formats";
        if (!formats.is_object()) {
            error = formatsPath + ": expected an object";
            return std::nullopt;
        }
        for (auto it = formats.begin(); it != formats.end(); ++it) {
            int index = -1;
            for (int i = 0; i < static_cast<int>(ProfileFormat::Count); ++i)
                if (it.key() == kFormatKeys[i]) index = i;
            if (index < 0) {
                error = formatsPath + "." + it.key() + ": unknown format";
                return std::nullopt;
            }
            // Starts from what the top-level pass left: with fill 0.5 at the top and 1 under
            // `formats.banner`, banner ends at 1 and the other formats at 0.5.
            if (!ReadFormatObject(it.value(), formatsPath + "." + it.key(), out.formats[index], error))
                return std::nullopt;
        }
    }
    if (profile.contains("adapters")) {
        const json& adapters = profile["adapters"];
        const std::string adaptersPath = path + ".adapters";
        if (!adapters.is_object()) {
            error = adaptersPath + ": expected an object";
            return std::nullopt;
        }
        // Unlike the knobs, a given adapter list replaces the inherited one entirely, and an empty
        // object leaves no adapters.
        out.adapters.clear();
        for (auto it = adapters.begin(); it != adapters.end(); ++it) {
            const json& v = it.value();
            // Comparing the JSON value directly needs no type check: a number or null is simply
            // unequal and falls through to the error.
            if (v == "ready") {
                out.adapters[it.key()] = AdapterState::Ready;
            } else if (v == "not_ready") {
                out.adapters[it.key()] = AdapterState::NotReady;
            } else {
                error = adaptersPath + "." + it.key() + ": expected \"ready\" or \"not_ready\"";
                return std::nullopt;
            }
        }
    }
    if (profile.contains("consent") &&
        !ReadConsent(profile["consent"], path + ".consent", out.consent, error))
        return std::nullopt;
    return out;
}

}  // namespace platform::gma
