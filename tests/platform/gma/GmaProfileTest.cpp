// Profiles: top-level knobs for every format, per-format overrides, and errors that name the
// JSON path of a bad or unknown knob.

#include "platform/gma/GmaProfile.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace platform::gma;
using nlohmann::json;

namespace {

// Parses ads profiles from JSON and checks the settings that each ad format ends up with. Parse
// returns a result that tests false on failure and then puts the reason in the error string, so
// the tests check it before looking inside. Top-level knobs apply to every format, and an entry
// under formats replaces just the knobs it names. The parameterised cases at the end each hold one
// mistake and check that the error starts with its JSON path.
TEST(GmaProfile, EmptyProfileTakesTheDocumentedDefaults) {
    std::string error;
    auto profile = GmaProfile::Parse(json::object(), error);
    ASSERT_TRUE(profile) << error;
    const FormatProfile& f = profile->For(ProfileFormat::Rewarded);
    EXPECT_EQ(f.fill, 1.0);
    EXPECT_EQ(f.load_latency_s, 0.5);
    EXPECT_EQ(f.show_fail, 0.0);
    // No value means the ad stays up until something closes it, which differs from closing after 0
    // seconds.
    EXPECT_FALSE(f.auto_close_s.has_value());
    EXPECT_TRUE(f.reward);
    EXPECT_EQ(f.currency, "USD");
    EXPECT_FALSE(f.reward_twice || f.reward_after_close || f.no_paid_event);
    EXPECT_EQ(profile->consent.status, 1);
    EXPECT_EQ(profile->consent.form_dismiss_s, 1.0);
    EXPECT_EQ(profile->adapters.size(), 1u);
}

TEST(GmaProfile, FormatOverridesApplyOnTopOfTopLevelKnobsWhateverTheKeyOrder) {
    // A default nlohmann object is walked in key order, so fill comes before formats and
    // revenue_micros after it. Having both at the top level shows that overrides win on either
    // side.
    const json j = json::parse(R"({
        "formats": {"rewarded": {"fill": 0.25, "auto_close_s": 3}, "mrec": {"revenue_micros": 9}},
        "fill": 0.5, "revenue_micros": 40, "auto_close_s": 1.5,
        "adapters": {"com.a.Adapter": "ready", "com.b.Adapter": "not_ready"},
        "consent": {"status": 2, "form_available": true, "form_dismiss_s": 4}
    })");
    std::string error;
    auto p = GmaProfile::Parse(j, error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(p->For(ProfileFormat::Interstitial).fill, 0.5);
    EXPECT_EQ(p->For(ProfileFormat::Interstitial).auto_close_s, 1.5);
    EXPECT_EQ(p->For(ProfileFormat::Rewarded).fill, 0.25);
    EXPECT_EQ(p->For(ProfileFormat::Rewarded).auto_close_s, 3.0);
    // The rewarded entry names fill and auto_close_s but no revenue, so it keeps the top-level 40,
    // while mrec replaces it with 9.
    EXPECT_EQ(p->For(ProfileFormat::Rewarded).revenue_micros, 40);
    EXPECT_EQ(p->For(ProfileFormat::Mrec).revenue_micros, 9);
    EXPECT_EQ(p->For(ProfileFormat::Banner).revenue_micros, 40);
    EXPECT_EQ(p->adapters.at("com.b.Adapter"), AdapterState::NotReady);
    EXPECT_EQ(p->consent.status, 2);
    EXPECT_TRUE(p->consent.form_available);
    EXPECT_EQ(p->consent.form_dismiss_s, 4.0);
}

TEST(GmaProfile, AutoCloseNullMeansStayUp) {
    std::string error;
    // The null in app_open has to erase the inherited 2. Leaving the knob out would keep it.
    auto p = GmaProfile::Parse(
        json::parse(R"({"auto_close_s": 2, "formats": {"app_open": {"auto_close_s": null}}})"), error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(p->For(ProfileFormat::Interstitial).auto_close_s, 2.0);
    EXPECT_FALSE(p->For(ProfileFormat::AppOpen).auto_close_s.has_value());
}

struct BadCase {
    const char* json;
    // The expected start of the message. Where it ends at the colon, the wording after it is left
    // free.
    const char* path;
};

class GmaProfileErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(GmaProfileErrors, NamesTheJsonPath) {
    std::string error;
    auto p = GmaProfile::Parse(json::parse(GetParam().json), error);
    EXPECT_FALSE(p);
    // Searching backwards from position 0 can match just at the start, so this is a starts-with
    // test: 0 on a match, npos otherwise.
    EXPECT_EQ(error.rfind(GetParam().path, 0), 0u) << error;
}

// Some keys are wrong merely because of where they stand: consent is a valid top-level knob but
// unknown inside a format. Others have the wrong type, such as 1 for the boolean reward or 1.5 for
// the whole-number revenue_micros.
INSTANTIATE_TEST_SUITE_P(
    Knobs, GmaProfileErrors,
    ::testing::Values(BadCase{R"({"fil": 1})", "networks.admob.fil: unknown knob"},
                      BadCase{R"({"formats": {"rewarded": {"revenue": 1}}})",
                              "networks.admob.formats.rewarded.revenue: unknown knob"},
                      BadCase{R"({"formats": {"video": {}}})",
                              "networks.admob.formats.video: unknown format"},
                      BadCase{R"({"fill": 1.5})", "networks.admob.fill:"},
                      BadCase{R"({"show_fail": "often"})", "networks.admob.show_fail:"},
                      BadCase{R"({"reward": 1})", "networks.admob.reward:"},
                      BadCase{R"({"revenue_micros": 1.5})", "networks.admob.revenue_micros:"},
                      BadCase{R"({"adapters": {"x": "maybe"}})", "networks.admob.adapters.x:"},
                      BadCase{R"({"consent": {"status": 4}})", "networks.admob.consent.status:"},
                      BadCase{R"({"consent": {"form": true}})", "networks.admob.consent.form: unknown knob"},
                      BadCase{R"({"formats": {"banner": {"consent": {}}}})",
                              "networks.admob.formats.banner.consent: unknown knob"}));

}  // namespace
