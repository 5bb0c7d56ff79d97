#pragma once
// `cellbreak autoplay`: the bot plays levels of the real game, one fresh session per run, and
// reports each run (won or why not, time to win, take-downs, sightings, health left) as a
// table, as JSON and with a summary line. The exit status is 0 only when every level asked for
// was won in at least one of its runs.

#include "app/autoplay/BotController.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace cellbreak {
class GameSession;
}

namespace cellbreak::autoplay {

struct AutoplayOptions {
    std::vector<int> levels;  // 1-based level numbers
    std::uint64_t seed = 1;   // the first run's seed; run k plays seed + k
    int runs = 1;
    std::string tracePath;   // JSON lines of every run's game trace and the bot's path
    std::string reportPath;  // the report as JSON
    // Game seconds a run may last at most; 0 plays to the level's own time limit.
    double maxSeconds = 0;
};

struct RunReport {
    int level = 0;
    std::uint64_t seed = 0;
    LevelOutcome outcome;
    double wallSeconds = 0;
};

// A fresh game session entering level `level` the way scenarios do (the splash, then scene
// "01" loaded as the menu loads it); the level is ready once its objective shows.
std::unique_ptr<GameSession> OpenLevelSession(int level, std::uint64_t seed);

// Plays one level with one seed; records go to `writer` when it is set.
RunReport PlayOneRun(int level, std::uint64_t seed, double maxSeconds,
                     const std::function<void(const nlohmann::json&)>& writer = {});

// The report as JSON: every run, a per-level summary and the totals.
nlohmann::json ReportJson(const std::vector<RunReport>& runs);
// The table and the summary line.
std::string ReportTable(const std::vector<RunReport>& runs, double wallSeconds);
// Whether every level in `runs` was won at least once.
bool EveryLevelWon(const std::vector<RunReport>& runs);

// The command: plays, prints the table to `out`, writes the files; returns the exit status.
int RunAutoplay(const AutoplayOptions& options, std::FILE* out);

}  // namespace cellbreak::autoplay
