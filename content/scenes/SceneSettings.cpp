/*
 * Builds the scene settings in layers: the struct's defaults, then a JSON file, then one
 * environment variable. LoadSceneSettings parses the file and hands its top-level object to Read
 * key by key. Read overwrites a field only with a value of the right kind. Problems gather in the
 * caller's list while loading carries on, so the caller gets a full struct either way.
 */
#include "content/scenes/SceneSettings.h"

#include "content/ContentPaths.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace cellbreak {

namespace {

// The field's type picks the check at compile time. An absent key is silent, while a refused value
// adds an error and leaves `out` alone: a delay of -1 keeps its default.
template <class T>
void Read(const nlohmann::json& top, const char* key, T& out, const std::string& path,
          std::vector<std::string>& errors) {
    if (!top.contains(key)) return;
    const auto& v = top[key];
    if constexpr (std::is_same_v<T, std::string>) {
        if (v.is_string()) {
            out = v.get<std::string>();
            return;
        }
        errors.push_back(path + ": " + key + ": expected a text");
    } else if constexpr (std::is_same_v<T, int>) {
        // A number written as 1000.0 parses as floating point and is refused here.
        if (v.is_number_integer()) {
            out = v.get<int>();
            return;
        }
        errors.push_back(path + ": " + key + ": expected a whole number");
    } else {
        if (v.is_number() && v.get<double>() >= 0) {
            out = v.get<T>();
            return;
        }
        errors.push_back(path + ": " + key + ": expected a number of 0 or more");
    }
}

}  // namespace

std::string DefaultSceneSettingsPath() { return ContentDirectory() + "/config/app.json"; }

SceneSettings LoadSceneSettings(const std::string& path, std::vector<std::string>& errors) {
    SceneSettings settings;
    std::ifstream in(path);
    if (in) {
        std::stringstream text;
        text << in.rdbuf();
        // With exceptions off, malformed text gives a discarded value, which fails the object
        // check below.
        const nlohmann::json top = nlohmann::json::parse(text.str(), nullptr, false);
        if (!top.is_object()) {
            errors.push_back(path + ": expected a JSON object");
        } else {
            Read(top, "appsflyer_dev_key", settings.appsFlyerDevKey, path, errors);
            Read(top, "probe_url", settings.probeUrl, path, errors);
            Read(top, "network_check_delay_s", settings.networkCheckDelay, path, errors);
            Read(top, "probe_timeout_s", settings.probeTimeout, path, errors);
            Read(top, "admob_minimum_ram_mb", settings.admobMinimumRamMb, path, errors);
            Read(top, "admob_load_requests_delay_s", settings.admobLoadRequestsDelay, path, errors);
            Read(top, "max_delay_between_load_requests_s", settings.maxDelayBetweenLoadRequests, path,
                 errors);
            // Seeded from the default, so an absent or mistyped key still passes the check below.
            std::string mode = settings.desktopInput ? "desktop" : "mobile";
            Read(top, "input_mode", mode, path, errors);
            if (mode == "desktop" || mode == "mobile")
                settings.desktopInput = mode == "desktop";
            else
                errors.push_back(path + ": input_mode: expected \"desktop\" or \"mobile\"");
        }
    }
    // Read last so that it overrides the file; an empty variable counts as unset.
    if (const char* key = std::getenv("CELLBREAK_APPSFLYER_DEV_KEY"); key && *key)
        settings.appsFlyerDevKey = key;
    return settings;
}

}  // namespace cellbreak
