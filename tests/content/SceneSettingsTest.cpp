// Settings the scenes read from content/config/app.json: defaults, values, errors with their key,
// and the attribution key, which reaches the client and never the log or the trace.

#include "content/GameSession.h"
#include "content/scenes/SceneSettings.h"
#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "platform/Platform.h"
#include "platform/appsflyer/AppsFlyerSimulation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

// The unnamed stream is destroyed at the end of its statement, so the text is flushed and the file
// closed before the path goes to a loader.
std::string WriteTemp(const std::string& name, const std::string& text) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path) << text;
    return path;
}

// Having no settings file is a normal case: the loader reports no error and the fields keep their
// defaults.
TEST(SceneSettings, AMissingFileKeepsTheDefaults) {
    std::vector<std::string> errors;
    const auto s = cellbreak::LoadSceneSettings(::testing::TempDir() + "no-such-app.json", errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(s.probeUrl, "https://www.google.com/");
    EXPECT_FLOAT_EQ(s.networkCheckDelay, 10.0f);
}

TEST(SceneSettings, ValuesAreReadAndBadOnesNamedWithTheirKey) {
    std::vector<std::string> errors;
    const auto path = WriteTemp("app-settings.json",
                                R"({"probe_url": "https://example.org/", "network_check_delay_s": -1,
                                    "admob_minimum_ram_mb": "lots", "max_delay_between_load_requests_s": 2.5,
                                    "input_mode": "joypad"})");
    // Each rejected value leaves its own field at the default and spoils no other: -1 gives a
    // delay of 10, "lots" gives 1000 MB and "joypad" gives desktop input, while the two good
    // values are taken.
    const auto s = cellbreak::LoadSceneSettings(path, errors);
    EXPECT_EQ(s.probeUrl, "https://example.org/");
    EXPECT_FLOAT_EQ(s.maxDelayBetweenLoadRequests, 2.5f);
    EXPECT_FLOAT_EQ(s.networkCheckDelay, 10.0f);
    EXPECT_EQ(s.admobMinimumRamMb, 1000);
    EXPECT_TRUE(s.desktopInput);
    ASSERT_EQ(errors.size(), 3u);
    // Errors are compared by index, so the order in which the loader reports them is fixed here as
    // well as their wording.
    EXPECT_EQ(errors[0], path + ": network_check_delay_s: expected a number of 0 or more");
    EXPECT_EQ(errors[1], path + ": admob_minimum_ram_mb: expected a whole number");
    EXPECT_EQ(errors[2], path + ": input_mode: expected \"desktop\" or \"mobile\"");

    // Emptied so that the count below belongs to the broken file alone.
    errors.clear();
    cellbreak::LoadSceneSettings(WriteTemp("app-broken.json", "{not json"), errors);
    EXPECT_EQ(errors.size(), 1u);
}

TEST(SceneSettings, TheAttributionKeyReachesTheClientButNeverTheTrace) {
    std::vector<std::string> errors;
    const auto settings = cellbreak::LoadSceneSettings(cellbreak::DefaultSceneSettingsPath(), errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    // An empty key would make the search below meaningless, because find reports an empty string
    // at position 0 of every text.
    ASSERT_FALSE(settings.appsFlyerDevKey.empty());

    cellbreak::GameSession session(nlohmann::json{{"remote", {{"fetch", "success"}}}});
    session.Start("Splash");
    auto& attribution = session.Platform().AppsFlyer();
    // The search waits until attribution has started; a trace taken earlier could lack the key
    // simply because nothing had used it yet.
    ASSERT_TRUE(session.Engine().RunUntil([&] { return attribution.Started(); }, 10.0));
    EXPECT_TRUE(attribution.HasDevKey());
    // Dumping the whole record covers nested fields and field names too, whatever the record's
    // kind.
    for (const auto& record : session.Ctx().trace->Records())
        ASSERT_EQ(record.dump().find(settings.appsFlyerDevKey), std::string::npos) << record.dump();
}

}  // namespace

namespace {

TEST(SceneSettings, TheShippedDeviceFileIsAValidDeviceSection) {
    std::ifstream in(std::string(CELLBREAK_CONTENT_DIR) + "/config/device.json");
    // With exceptions off, a missing or malformed file parses to a discarded value, which is not
    // an object and stops the test at the next line.
    const auto device = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(device.is_object());
    cellbreak::GameSession session(nlohmann::json{{"device", device}});
    EXPECT_TRUE(session.Ok()) << (session.Errors().empty() ? "" : session.Errors().front());
}

}  // namespace
