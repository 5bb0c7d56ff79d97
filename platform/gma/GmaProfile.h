#pragma once
// The ads-client simulation's profile (`networks.admob` of a scenario, content/config/networks.json).
//
// Top-level knobs apply to every format; `formats.interstitial`, `formats.rewarded`,
// `formats.rewarded_interstitial`, `formats.app_open`, `formats.banner` and `formats.mrec`
// override them for one format. Knobs and defaults:
//   fill 1.0 (0 to 1)            chance a load fills
//   load_latency_s 0.5           real seconds a load (or a banner load) takes
//   show_fail 0.0 (0 to 1)       chance a full-screen show fails
//   auto_close_s null            real seconds a shown ad stays up; null: until the control API closes it
//   reward true                  rewarded formats grant their reward when earned
//   revenue_micros 1000          paid-event amount in micro-units
//   network_name "AdMob"         the network that served (response information)
//   mediation_adapter "com.google.ads.mediation.admob.AdMobAdapter"
//   currency "USD"               paid-event currency code
//   refresh_s null               banners: real seconds after which a loaded, visible banner
//                                reloads by itself (null: never, the default)
//   reward_twice, reward_after_close, no_paid_event  false   faults real networks show
// Top level only:
//   adapters {"com.google.android.gms.ads.MobileAds": "ready"}   class name to "ready" / "not_ready"
//   consent {status 1 (0 to 3), form_available false, update_error false, form_error false,
//            form_dismiss_s 1}
// An unknown knob, a wrong type or a value out of range is an error naming its JSON path.

#include "platform/gma/GmaTypes.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace platform::gma {

struct FormatProfile {
    double fill = 1.0;
    double load_latency_s = 0.5;
    double show_fail = 0.0;
    std::optional<double> auto_close_s;
    bool reward = true;
    std::int64_t revenue_micros = 1000;
    std::string network_name = "AdMob";
    std::string mediation_adapter = "com.google.ads.mediation.admob.AdMobAdapter";
    std::string currency = "USD";
    std::optional<double> refresh_s;
    bool reward_twice = false;
    bool reward_after_close = false;
    bool no_paid_event = false;
};

struct ConsentProfile {
    int status = 1;  // the consent platform's code: unknown 0, not required 1, required 2, obtained 3
    bool form_available = false;
    bool update_error = false;
    bool form_error = false;
    double form_dismiss_s = 1.0;
};

// The profile's format keys; banners of the medium-rectangle size use `mrec`.
enum class ProfileFormat { Interstitial, Rewarded, RewardedInterstitial, AppOpen, Banner, Mrec, Count };
const char* ProfileFormatKey(ProfileFormat format);

struct GmaProfile {
    std::array<FormatProfile, static_cast<int>(ProfileFormat::Count)> formats;
    std::map<std::string, AdapterState> adapters{
        {"com.google.android.gms.ads.MobileAds", AdapterState::Ready}};
    ConsentProfile consent;

    FormatProfile& For(ProfileFormat format) { return formats[static_cast<int>(format)]; }
    const FormatProfile& For(ProfileFormat format) const { return formats[static_cast<int>(format)]; }
    // Sets one knob on every format.
    template <class F>
    void ForEachFormat(F&& f) {
        for (auto& format : formats) f(format);
    }

    // Reads a profile; on failure returns nullopt and sets `error` to "<path>: <what>".
    // `path` names the object in messages (a scenario passes "networks.admob"). Knobs left out
    // keep their values in `base` (the defaults, or the profile in force for a change mid-run).
    static std::optional<GmaProfile> Parse(const nlohmann::json& json, std::string& error,
                                           const std::string& path = "networks.admob");
    static std::optional<GmaProfile> Parse(const nlohmann::json& json, std::string& error,
                                           const std::string& path, const GmaProfile& base);
};

}  // namespace platform::gma
