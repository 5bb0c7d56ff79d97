#pragma once
// Settings the scenes take from content/config/app.json rather than from code: the attribution
// developer key (a secret: it is handed to the client and never logged), the connectivity probe
// and the adapters' pacing. A missing file or key keeps the defaults below.

#include <string>
#include <vector>

namespace cellbreak {

struct SceneSettings {
    std::string appsFlyerDevKey;  // "appsflyer_dev_key"; the environment's CELLBREAK_APPSFLYER_DEV_KEY wins
    std::string probeUrl = "https://www.google.com/";  // "probe_url"
    float networkCheckDelay = 10.0f;                   // "network_check_delay_s"
    float probeTimeout = 5.0f;                         // "probe_timeout_s"
    int admobMinimumRamMb = 1000;                      // "admob_minimum_ram_mb"
    float admobLoadRequestsDelay = 1.0f;               // "admob_load_requests_delay_s"
    float maxDelayBetweenLoadRequests = 1.0f;          // "max_delay_between_load_requests_s"
    // "input_mode": "desktop" (keys and axes, as scenarios drive the player) or "mobile" (the
    // on-screen stick only).
    bool desktopInput = true;
};

// Reads the settings file; problems (unreadable JSON, a value of the wrong type) are added to
// `errors` with the file and key, and the default stays. A file that does not exist is no error.
SceneSettings LoadSceneSettings(const std::string& path, std::vector<std::string>& errors);
// content/config/app.json of this source tree.
std::string DefaultSceneSettingsPath();

}  // namespace cellbreak
