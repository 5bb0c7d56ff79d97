// Hostile scenario files: every malformed or out-of-range input is one clear error naming
// the file and the JSON path, never a crash, a hang or a silent pass.

#include "app/scenario/ScenarioRunner.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Gives each test its own folder, removed afterwards. The process id in the name keeps test
// processes running side by side apart.
class ScenarioInputTest : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(testing::TempDir()) / ("cellbreak_scenario_input_" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Writes `text` to a scenario file and runs it.
    cellbreak::ScenarioResult Run(const std::string& text, const cellbreak::ScenarioOptions& options = {}) {
        // Each call overwrites the same file; its path stays in `file` so a test can check that
        // errors begin with it.
        file = (dir / "scenario.json").string();
        // The unnamed stream is closed at the end of this statement, so the text is fully on disk
        // before the runner opens the file. Binary mode keeps line ends as written, which the
        // expected line and column numbers rely on.
        std::ofstream(file, std::ios::binary) << text;
        return cellbreak::RunScenarioFile(file, options);
    }
    // Only for failure messages: shows every error when the count is not the expected one.
    static std::string AllErrors(const cellbreak::ScenarioResult& r) {
        std::string all;
        for (const auto& e : r.errors) all += e + "\n";
        return all;
    }

    fs::path dir;
    std::string file;
};

TEST_F(ScenarioInputTest, BrokenInputIsAnErrorWithTheFileAndThePlace) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;  // a part of the one error
    };
    // Deep enough to exhaust the stack of a parser that recurses without a limit. The outer object
    // is level 1 and its first bracket is at column 11, so columns 11 to 73 hold levels 2 to 64,
    // and the bracket at column 74 opens level 65, the first one refused.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::vector<Case> cases = {
        {"a number past double", R"({"steps": [{"wait": 1e400}]})", "number overflow"},
        {"deep nesting", R"({"steps": )" + deep + "}", "line 1, column 74: nested deeper than 64 levels"},
        {"deep nesting inside a step",
         R"({"steps": [{"call": "AdsManager.ShowRewarded", "args": )" + deep + "}]}",
         "nested deeper than 64"},
        {"a wait past the run's limit", R"({"steps": [{"wait": 1e9}]})",
         "steps[0]: wait: 1000000000.0 s would run past"},
        {"whole frames past the limit", R"({"steps": [{"wait_frames": 18446744073709551615}]})",
         "steps[0]: wait_frames: 18446744073709551615 frames would run past"},
        {"a misspelt key beside a wait", R"({"steps": [{"wait": 0.1, "clik": "MainMenu/Play"}]})",
         "steps[0]: unknown key clik"},
        {"a misspelt time-out", R"({"steps": [{"wait_scene": "Splash", "timeot": 5}]})",
         "steps[0]: unknown key timeot"},
        {"two actions in one step", R"({"steps": [{"load": "MainMenu", "ad": "close"}]})",
         "steps[0]: unknown key ad"},
        {"a misspelt scenario key", R"({"step": [{"wait": 1}]})", "step: unknown key"},
        {"a negative time-out", R"({"steps": [{"wait_scene": "Splash", "timeout": -1}]})",
         "steps[0]: timeout"},
        {"an argument past 64 bits",
         R"({"steps": [{"call": "LevelSelectionManager.LevelSelect", "args": [18446744073709551615]}]})",
         "steps[0]: LevelSelectionManager.LevelSelect: args[0]: a whole number too large"},
        {"an unsigned preference that would wrap", R"({"prefs": {"Level": 18446744073709551615}})",
         "prefs.Level: expected a 32-bit integer"},
        {"a preference past 2^31", R"({"prefs": {"SelectedLevel": 2147483648}})",
         "prefs.SelectedLevel: expected a 32-bit integer"},
        {"a float preference out of range", R"({"prefs": {"AdTimer": 1e300}})",
         "prefs.AdTimer: expected a number"},
        {"a step preference that would wrap",
         R"({"steps": [{"prefs": {"PlayerCoins": 18446744073709551615}}]})",
         "steps[0]: prefs.PlayerCoins: expected a 32-bit integer"},
        {"not JSON", "{\"steps\": [\n  {\"wait\": 1,}]}", "line 2, column 14: not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = Run(c.text);
        EXPECT_FALSE(result.ok);
        // Exactly one error, so one mistake must not set off follow-up errors. It is an ASSERT
        // because the lines below read errors[0].
        ASSERT_EQ(result.errors.size(), 1u) << AllErrors(result);
        // rfind with position 0 can match only at the start, so this tests that the error begins
        // with the file path.
        EXPECT_EQ(result.errors[0].rfind(file + ": ", 0), 0u) << result.errors[0];
        EXPECT_NE(result.errors[0].find(c.expected), std::string::npos) << result.errors[0];
    }
}

// The first wait uses 2 of the 3 seconds, so the scene wait is cut to the remaining 1.0 s in spite
// of its own time-out of 100. The last step is still tried after that failure and is refused
// because no time is left.
TEST_F(ScenarioInputTest, AWaitForASceneStopsAtTheRunsLimitAndSaysSo) {
    cellbreak::ScenarioOptions options;
    options.maxSimulatedSeconds = 3;
    const auto result = Run(
        R"({"steps": [{"wait": 2}, {"wait_scene": "NeverLoaded", "timeout": 100}, {"wait": 2}]})", options);
    ASSERT_EQ(result.errors.size(), 2u) << AllErrors(result);
    EXPECT_NE(result.errors[0].find("steps[1]: wait_scene: scene NeverLoaded not loaded within 1.0"),
              std::string::npos)
        << result.errors[0];
    EXPECT_NE(result.errors[0].find("limit of 3.0 s"), std::string::npos) << result.errors[0];
    EXPECT_NE(result.errors[1].find("steps[2]: wait: 2.0 s would run past"), std::string::npos)
        << result.errors[1];
    // The small margin allows for rounding when frame times are added up.
    EXPECT_LE(result.trace.back().value("t", 0.0), 3.0 + 1e-6);
}

// The same 12 s wait is refused under a limit of 10 and runs under 20, so the refusal comes from
// the option and not from a fixed ceiling.
TEST_F(ScenarioInputTest, RaisingTheLimitLetsALongWaitRun) {
    cellbreak::ScenarioOptions options;
    options.maxSimulatedSeconds = 10;
    EXPECT_FALSE(Run(R"({"steps": [{"wait": 12}]})", options).ok);
    options.maxSimulatedSeconds = 20;
    const auto result = Run(R"({"steps": [{"wait": 12}]})", options);
    EXPECT_TRUE(result.ok) << AllErrors(result);
}

}  // namespace
