#include "platform/max/MaxProfile.h"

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
    p.reward_twice = r.Bool("reward_twice", base.reward_twice);
    p.reward_after_close = r.Bool("reward_after_close", base.reward_after_close);
    p.no_paid_event = r.Bool("no_paid_event", base.no_paid_event);
    return p;
}

}  // namespace

MaxProfile MaxProfile::Read(ProfileReader& reader) {
    MaxProfile result;
    const FormatProfile common = ReadKnobs(reader, FormatProfile{});
    ProfileReader formats = reader.Child("formats");
    for (Format f : kAllFormats) {
        ProfileReader one = formats.Child(FormatKey(f));
        result.For(f) = ReadKnobs(one, common);
        one.Finish();
    }
    formats.Finish();
    reader.Finish();
    return result;
}

MaxProfile MaxProfile::FromJson(const nlohmann::json& object, const std::string& path,
                                std::vector<std::string>& errors) {
    ProfileReader reader(object.is_null() ? nullptr : &object, path, errors);
    return Read(reader);
}

}  // namespace platform::max
