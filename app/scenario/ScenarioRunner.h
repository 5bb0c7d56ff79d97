#pragma once
// Plays a scripted session headless and writes its trace: the QA harness. A scenario is a
// JSON object with "seed", "start", "device", "prefs", "remote", "networks" and "steps"; every
// step runs in order on the virtual clock. A step that cannot run writes an `error` record and
// the run goes on, so one report shows every problem; the run succeeds when every step ran.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace cellbreak {

class GameSession;

struct ScenarioResult {
    bool ok = true;
    // The file could not be read or parsed: nothing ran.
    bool readFailed = false;
    std::vector<std::string> errors;  // one line per step that could not run, or profile problem
    std::vector<nlohmann::json> trace;
};

struct ScenarioOptions {
    // Also hands every trace record to this writer as it happens (the --trace file).
    std::function<void(const nlohmann::json&)> writer;
    // Also hands every record to this writer as its JSON line, in a buffer the trace reuses:
    // streaming a run's trace this way allocates nothing per record.
    std::function<void(std::string_view)> lineWriter;
    // Trace records kept in memory (the newest ones) and returned in the result; a long run
    // that streams its trace to `writer` keeps only a bounded tail, so its memory stays flat.
    std::size_t traceMemory = std::numeric_limits<std::size_t>::max();
    // Seconds of real time a "wait_scene" step waits when it gives no timeout.
    double defaultSceneTimeout = 30;
    // Simulated seconds a whole run may take: a step that would go past them does not run
    // (a wait) or stops there (a wait_scene) and reports why, so no scenario runs for ever.
    double maxSimulatedSeconds = kDefaultMaxScenarioSeconds;
    static constexpr double kDefaultMaxScenarioSeconds = 4 * 3600.0;
};

// Runs a parsed scenario.
ScenarioResult RunScenario(const nlohmann::json& scenario, const ScenarioOptions& options = {});
// Reads and runs a scenario file; a file that does not parse (or nests deeper than the JSON
// limit) is one error naming the file and the place in it. Every error starts with the path.
ScenarioResult RunScenarioFile(const std::string& path, const ScenarioOptions& options = {});

// Runs one step against a live session; returns an empty text when it ran, else why not.
std::string RunScenarioStep(GameSession& session, const nlohmann::json& step, const ScenarioOptions& options);

// A session's set-up (the scenario format's top level) in which both networks fill and close
// their full-screen ads after a second, as a player taps close, and the timed gameplay
// interstitial stays off, so a run's timing is the level's alone: the game as the autoplay bot
// and the playtests play it, with `prefs` stored first.
nlohmann::json SelfClosingAdsProfile(const nlohmann::json& prefs, std::uint64_t seed);

}  // namespace cellbreak
