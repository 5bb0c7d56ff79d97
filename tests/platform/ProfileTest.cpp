// The profile reader every simulation uses: defaults for omitted knobs, typed reads, ranges,
// and unknown or malformed knobs reported with their JSON path.

#include "platform/Profile.h"

#include <gtest/gtest.h>

namespace {

using platform::ProfileErrors;
using platform::ProfileReader;

// Feeds the reader small JSON objects held in memory and compares both the values it returns and
// the list of errors it collects. The list belongs to the test, and child readers write into the
// same one, extending the parent's path with their own key. Knobs are read first and Finish comes
// last, because a key that was not read by then is reported as unknown. A child is finished before
// its parent, which also settles the order of the messages.
TEST(ProfileReaderTest, OmittedKnobsTakeTheirDefaults) {
    ProfileErrors errors;
    ProfileReader absent(nullptr, "networks.admob", errors);
    EXPECT_EQ(absent.Number("fill", 0.9, 0, 1), 0.9);
    EXPECT_EQ(absent.NullableNumber("auto_close_s", 5.0, 0, 60), 5.0);
    EXPECT_TRUE(absent.Bool("reward", true));
    EXPECT_EQ(absent.Child("formats").Path(), "networks.admob.formats");
    absent.Finish();
    EXPECT_TRUE(errors.empty());
}

TEST(ProfileReaderTest, ReadsEveryKindAndNullMeansNone) {
    const nlohmann::json json{{"fill", 0.25},
                              {"auto_close_s", nullptr},
                              {"latency", 2},
                              {"network", "Meta"},
                              {"reward", false},
                              {"fetch", "never"},
                              {"adapters", {{"a", "ready"}}},
                              {"formats", {{"banner", {{"fill", 1}}}}}};
    ProfileErrors errors;
    ProfileReader r(&json, "p", errors);
    EXPECT_EQ(r.Number("fill", 1, 0, 1), 0.25);
    // An explicit null is an answer of its own: it gives nullopt, not the 3.0 default that an
    // omitted knob would give.
    EXPECT_EQ(r.NullableNumber("auto_close_s", 3.0, 0, 60), std::nullopt);
    EXPECT_EQ(r.Int("latency", 0, 0, 10), 2);
    EXPECT_EQ(r.String("network", ""), "Meta");
    EXPECT_FALSE(r.Bool("reward", true));
    EXPECT_EQ(r.Choice("fetch", "success", {"success", "never"}), "never");
    EXPECT_EQ(r.TextMap("adapters").at("a"), "ready");
    auto formats = r.Child("formats");
    auto banner = formats.Child("banner");
    // The JSON integer 1 is accepted where a number is read and comes back as 1.0.
    EXPECT_EQ(banner.Number("fill", 0, 0, 1), 1.0);
    banner.Finish();
    formats.Finish();
    r.Finish();
    EXPECT_TRUE(errors.empty()) << platform::JoinErrors(errors);
}

TEST(ProfileReaderTest, MalformedAndUnknownKnobsAreReportedWithTheirPath) {
    const nlohmann::json json{{"fill", 1.5}, {"latency", 0.5}, {"reward", "yes"},
                              {"name", 3},   {"extra", true},  {"formats", {{"bannr", {}}}}};
    ProfileErrors errors;
    ProfileReader r(&json, "networks.max", errors);
    EXPECT_EQ(r.Number("fill", 1.0, 0, 1), 1.0) << "a bad value yields the default";
    // 0.5 lies inside 0 to 10 but has a fraction, so Int refuses it and returns the default 7.
    EXPECT_EQ(r.Int("latency", 7, 0, 10), 7);
    EXPECT_TRUE(r.Bool("reward", true));
    EXPECT_EQ(r.String("name", "x"), "x");
    r.Child("formats").Finish();
    r.Finish();
    // The comparison depends on order: four bad reads in the order they were made, then bannr from
    // the child's Finish, then extra from the parent's.
    EXPECT_EQ(errors, (ProfileErrors{
                          "networks.max.fill: expected a number from 0.0 to 1.0",
                          "networks.max.latency: expected a whole number",
                          "networks.max.reward: expected true or false", "networks.max.name: expected a text",
                          "networks.max.formats.bannr: unknown knob", "networks.max.extra: unknown knob"}));
}

TEST(ProfileReaderTest, SectionThatIsNotAnObjectIsAnError) {
    const nlohmann::json json = 5;
    ProfileErrors errors;
    ProfileReader r(&json, "device", errors);
    EXPECT_TRUE(r.Bool("reachable", true));
    r.Finish();
    // The read and Finish both meet the number 5, yet the problem is listed once.
    EXPECT_EQ(errors, ProfileErrors{"device: expected an object"});
}

}  // namespace
