// cellbreak: the game's executable.

#include "app/DataPaths.h"
#include "app/Options.h"
#include "app/autoplay/Autoplay.h"
#include "app/autoplay/HeadlessGame.h"
#include "app/autoplay/LevelMap.h"
#include "app/desktop/DesktopProfile.h"
#include "app/desktop/Fallback.h"
#include "app/scenario/ScenarioRunner.h"
#include "app/scenario/TraceFile.h"
#include "app/validate/LevelValidator.h"
#include "app/validate/SchemaCommand.h"
#include "content/ContentPaths.h"
#include "content/levels/LevelCatalog.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#ifdef CELLBREAK_HAS_DESKTOP
#include "app/desktop/window/DesktopGame.h"
#endif

#include <algorithm>
#include <cstdio>

namespace {

// The real game on the virtual clock, the bot as the player, for a number of frames (ten
// minutes of play when not given).
int RunHeadless(const cellbreak::Options& options) {
    const cellbreak::desktop::DesktopProfile desktop =
        cellbreak::desktop::BuildDesktopProfile(options, CELLBREAK_CONTENT_DIR);
    if (!desktop.error.empty()) {
        std::fprintf(stderr, "cellbreak: %s\n", desktop.error.c_str());
        return 2;
    }
    if (!desktop.warning.empty()) std::fprintf(stderr, "cellbreak: %s\n", desktop.warning.c_str());
    cellbreak::autoplay::HeadlessGameOptions headless;
    headless.profile = desktop.profile;
    headless.seed = options.seed;
    headless.frames = options.frames >= 0 ? options.frames : 36000;
    headless.verbose = options.verbose;
    return cellbreak::autoplay::RunHeadlessGame(headless, stdout);
}

// Plays a scenario file; prints each step that could not run; exit 0 when every step ran and
// the trace (if asked for) was written in full.
int RunScenarioCommand(const cellbreak::Options& options) {
    cellbreak::ScenarioOptions scenarioOptions;
    if (options.maxSeconds > 0) scenarioOptions.maxSimulatedSeconds = options.maxSeconds;
    cellbreak::TraceFile traceFile;
    if (!options.tracePath.empty() && !traceFile.Open(options.tracePath, options.scenarioFile)) {
        std::fprintf(stderr, "cellbreak: %s\n", traceFile.Error().c_str());
        return 2;
    }
    // The trace streams to its file; memory keeps only the newest records, so a long scenario
    // runs in flat memory.
    constexpr std::size_t kTraceMemory = 4096;
    scenarioOptions.traceMemory = kTraceMemory;
    std::size_t records = 0;
    scenarioOptions.lineWriter = [&](std::string_view line) {
        ++records;
        if (traceFile.IsOpen()) traceFile.WriteLine(line);
    };
    if (options.verbose) {
        scenarioOptions.writer = [](const nlohmann::json& record) {
            if (record.value("kind", "") == "log")
                std::fprintf(stderr, "%8.3f %s\n", record.value("t", 0.0), record.value("text", "").c_str());
        };
    }
    const cellbreak::ScenarioResult result =
        cellbreak::RunScenarioFile(options.scenarioFile, scenarioOptions);
    for (const auto& e : result.errors) std::fprintf(stderr, "cellbreak: %s\n", e.c_str());
    // A scenario that could not be read leaves an earlier trace as it was.
    bool traceOk = true;
    if (traceFile.IsOpen()) {
        if (result.readFailed) {
            traceFile.Discard();
        } else if (!traceFile.Commit()) {
            std::fprintf(stderr, "cellbreak: %s\n", traceFile.Error().c_str());
            traceOk = false;
        }
    }
    std::printf("cellbreak: scenario %s: %zu trace records, %s\n", options.scenarioFile.c_str(), records,
                result.ok ? "every step ran" : "some steps could not run");
    if (!traceOk) return 2;
    return result.ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const cellbreak::ParsedOptions parsed = cellbreak::ParseOptions(argc, argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "cellbreak: %s\n\n%s", parsed.error.c_str(), cellbreak::Usage().c_str());
        return 2;
    }
    const cellbreak::Options& options = parsed.options;
    if (options.help) {
        std::fputs(cellbreak::Usage().c_str(), stdout);
        return 0;
    }
    if (options.command == "scenario") return RunScenarioCommand(options);
    if (options.command == "autoplay") {
        cellbreak::autoplay::AutoplayOptions autoplay;
        if (options.allLevels)
            for (int n = 1; n <= cellbreak::kCatalogLevelCount; ++n) autoplay.levels.push_back(n);
        else
            autoplay.levels.push_back(options.level);
        autoplay.seed = options.seed;
        autoplay.runs = options.runs;
        autoplay.tracePath = options.tracePath;
        autoplay.reportPath = options.reportPath;
        autoplay.maxSeconds = options.maxSeconds;
        return cellbreak::autoplay::RunAutoplay(autoplay, stdout);
    }
    if (options.command == "map")
        return cellbreak::autoplay::RunMap(options.level, options.outPath, options.tracePath, stdout, stderr);
    if (options.command == "validate-levels")
        return cellbreak::RunValidateLevels(cellbreak::DefaultLevelFolder(), stdout);
    if (options.command == "schema") return cellbreak::WriteLevelSchema(stdout);
    if (!options.headless) {
        // The desktop game; without a display it plays a scenario headless instead.
        const std::string scenarios = cellbreak::ContentDirectory() + "/scenarios";
#ifdef CELLBREAK_HAS_DESKTOP
        if (!cellbreak::desktop::DisplayNamed())
            return cellbreak::desktop::PlayWithoutDisplay(
                options, "neither DISPLAY nor WAYLAND_DISPLAY is set", scenarios);
        std::string why;
        const int status = cellbreak::desktop::RunDesktopGame(options, why);
        if (status != cellbreak::desktop::kNoDisplay) return status;
        return cellbreak::desktop::PlayWithoutDisplay(options, why, scenarios);
#else
        return cellbreak::desktop::PlayWithoutDisplay(options, "this build has no desktop window", scenarios);
#endif
    }
    // Headless runs never touch the player's saved data (the session keeps its store in memory).
    return RunHeadless(options);
}
