/*
 * Turns the JSON profile into one complete set of knobs per format. Values resolve in three
 * layers: the base profile, then the top-level knobs, then the format's own object under
 * "formats", and each layer supplies what the next one omits. The entry points without a base pass
 * a default MaxProfile, and the JSON variants wrap the object in a reader and end in the same
 * Read.
 */
#include "platform/max/MaxProfile.h"

#include <iterator>
#include <limits>

namespace platform::max {

namespace {

constexpr double kAny = std::numeric_limits<double>::max();

// Reads the knobs of one object; each omitted knob keeps the value in `base`.
FormatProfile ReadKnobs(ProfileReader& r, const FormatProfile& base) {
    FormatProfile p;
    p.fill = r.Number("fill", base.fill, 0, 1);
    p.load_latency_s = r.Number("load_latency_s", base.load_latency_s, 0, kAny);
    p.show_fail = r.Number("show_fail", base.show_fail, 0, 1);
    p.auto_close_s = r.NullableNumber("auto_close_s", base.auto_close_s, 0, kAny);
    p.reward = r.Bool("reward", base.reward);
    p.revenue = r.Number("revenue", base.revenue, 0, kAny);
    p.network_name = r.String("network_name", base.network_name);
    p.currency = r.String("currency", base.currency);
    p.refresh_s = r.NullableNumber("refresh_s", base.refresh_s, 0.1, kAny);
    p.reward_twice = r.Bool("reward_twice", base.reward_twice);
    p.reward_after_close = r.Bool("reward_after_close", base.reward_after_close);
    p.no_paid_event = r.Bool("no_paid_event", base.no_paid_event);
    return p;
}

}  // namespace

MaxProfile MaxProfile::Read(ProfileReader& reader) { return Read(reader, MaxProfile{}); }

MaxProfile MaxProfile::Read(ProfileReader& reader, const MaxProfile& base) {
    MaxProfile result;
    ProfileReader formats = reader.Child("formats");
    ProfileErrors repeated;  // the top-level knobs are read once per format; report them once
    for (std::size_t i = 0; i < std::size(kAllFormats); ++i) {
        const Format f = kAllFormats[i];
        // A top-level knob given here replaces the value in base for every format, even where base
        // got that value from a format override.
        FormatProfile common;
        if (i == 0) {
            common = ReadKnobs(reader, base.For(f));
        } else {
            ProfileReader again(reader.Object(), reader.Path(), repeated);
            common = ReadKnobs(again, base.For(f));
        }
        ProfileReader one = formats.Child(FormatKey(f));
        // With fill 1.0 in base, 0.5 at the top level and 0.2 for rewarded, rewarded ends at 0.2
        // and formats without their own fill at 0.5.
        result.For(f) = ReadKnobs(one, common);
        one.Finish();
    }
    formats.Finish();
    reader.Finish();
    return result;
}

MaxProfile MaxProfile::FromJson(const nlohmann::json& object, const std::string& path,
                                std::vector<std::string>& errors) {
    return FromJson(object, path, errors, MaxProfile{});
}

MaxProfile MaxProfile::FromJson(const nlohmann::json& object, const std::string& path,
                                std::vector<std::string>& errors, const MaxProfile& base) {
    // JSON null is passed on as a null pointer, which leaves the knobs as they are in base.
    ProfileReader reader(object.is_null() ? nullptr : &object, path, errors);
    return Read(reader, base);
}

}  // namespace platform::max
