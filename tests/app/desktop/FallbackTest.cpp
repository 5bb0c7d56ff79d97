/*
 * Checks that SummariseTrace turns a trace of JSON records into short lines for a reader, keeping
 * scenes, shown ads, rewards and errors and folding the rest into counts.
 */
#include "app/desktop/Fallback.h"

#include <gtest/gtest.h>

namespace cellbreak::desktop {
namespace {

TEST(SummariseTrace, TellsScenesAdsRewardsCountsAndErrors) {
    const std::vector<nlohmann::json> trace{
        {{"t", 0.02}, {"kind", "scene"}, {"name", "Splash"}},
        {{"t", 1.0}, {"kind", "ad"}, {"network", "admob"}, {"format", "banner"}, {"action", "request"}, {"unit", "u1"}},
        {{"t", 2.0}, {"kind", "ad"}, {"network", "admob"}, {"format", "interstitial"}, {"action", "show"}, {"unit", "u2"}},
        {{"t", 2.5}, {"kind", "event"}, {"name", "interstitial_call"}},
        {{"t", 3.0}, {"kind", "reward"}},
        {{"t", 3.1}, {"kind", "log"}, {"level", "warning"}, {"text", "x"}},
        {{"t", 3.2}, {"kind", "log"}, {"level", "info"}, {"text", "y"}},
        {{"t", 4.0}, {"kind", "error"}, {"text", "step 3: no button at 'MainMenu/Play'"}},
    };
    const auto lines = SummariseTrace(trace);
    // Eight records become five lines: the scene, the ad show and the reward give one each, then
    // come the counts, then the error.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NE(lines[0].find("scene Splash"), std::string::npos);
    EXPECT_NE(lines[1].find("admob interstitial show (u2)"), std::string::npos);  // requests are left out
    EXPECT_NE(lines[2].find("reward"), std::string::npos);
    // Of the two log records only the warning is counted; the info record is dropped.
    EXPECT_EQ(lines[3], "1 analytics events, 1 log warnings and errors");
    EXPECT_EQ(lines[4], "error: step 3: no button at 'MainMenu/Play'");
}

}  // namespace
}  // namespace cellbreak::desktop
