#pragma once
// The JSON profile of the simulated MAX network ("networks.max" of a scenario,
// content/config/networks.json on the desktop). Top-level knobs apply to every format;
// "formats.interstitial", "formats.rewarded", "formats.app_open", "formats.banner" and
// "formats.mrec" override them for one format. An unknown knob is an error naming its path.
//
// Knobs and their defaults:
//   fill                1.0     probability that a load fills (0 to 1)
//   load_latency_s      0.5     seconds of real time a load takes
//   show_fail           0.0     probability that a show fails (0 to 1)
//   auto_close_s        null    seconds a shown full-screen ad stays up; null: until closed
//   reward              true    rewarded ads grant their reward
//   revenue             0.01    revenue of one paid event, in currency units
//   network_name        "AppLovin"  the network that served the ad
//   currency            "USD"   the currency the client reports
//   refresh_s           null    banners and MRECs: seconds of real time after which a loaded,
//                               visible ad view reloads by itself (null: never, the default)
//   reward_twice        false   fault: the reward is reported twice for one show
//   reward_after_close  false   fault: the reward is reported after the ad was hidden
//   no_paid_event       false   fault: paid events never come

#include "platform/Profile.h"
#include "platform/max/MaxTypes.h"

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace platform::max {

struct FormatProfile {
    double fill = 1.0;
    double load_latency_s = 0.5;
    double show_fail = 0.0;
    std::optional<double> auto_close_s;
    bool reward = true;
    double revenue = 0.01;
    std::string network_name = "AppLovin";
    std::string currency = "USD";
    std::optional<double> refresh_s;
    bool reward_twice = false;
    bool reward_after_close = false;
    bool no_paid_event = false;
};

struct MaxProfile {
    // One resolved profile per format (top-level knobs with that format's overrides).
    std::array<FormatProfile, 5> formats{};

    const FormatProfile& For(Format format) const { return formats[static_cast<int>(format)]; }
    FormatProfile& For(Format format) { return formats[static_cast<int>(format)]; }

    // Reads a profile; `path` names the object in errors ("networks.max"). Each problem is
    // appended to `errors` as "path.knob: what was expected"; the knob keeps its default.
    // A null object is the default profile.
    static MaxProfile FromJson(const nlohmann::json& object, const std::string& path,
                               std::vector<std::string>& errors);
    // The same with the knobs left out keeping their values in `base` (a change mid-run).
    static MaxProfile FromJson(const nlohmann::json& object, const std::string& path,
                               std::vector<std::string>& errors, const MaxProfile& base);
    // The same through a reader of the enclosing profile (the scenario's "networks").
    static MaxProfile Read(platform::ProfileReader& reader);
    static MaxProfile Read(platform::ProfileReader& reader, const MaxProfile& base);
};

}  // namespace platform::max
