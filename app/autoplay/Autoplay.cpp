/*
 * Plays a list of levels with the bot and turns the results into a table, a JSON report and an
 * exit status. RunAutoplay goes through the levels and their seeds; for each pair PlayOneRun opens
 * a new session, lets a BotController play it and hands back a RunReport. The session ends with
 * its run, so the reports and the trace writer are what the runs share. The summaries regroup the
 * flat list of runs by level number, so a level listed twice is counted as one level with more
 * runs.
 */
#include "app/autoplay/Autoplay.h"

#include "app/scenario/ScenarioRunner.h"
#include "content/GameSession.h"
#include "content/levels/LevelCatalog.h"
#include "engine/core/Context.h"
#include "engine/core/Trace.h"

#include <fmt/format.h>

#include <chrono>
#include <fstream>
#include <map>

namespace cellbreak::autoplay {

namespace {

// The game as a player meets it, at `level` with every level open.
nlohmann::json Profile(int level, std::uint64_t seed) {
    // Levels are counted from 1 here but from 0 in the profile: level 3 is stored as 2.
    return SelfClosingAdsProfile(
        {{"SelectedLevel", level - 1}, {"Unlock Levels", kCatalogLevelCount}, {"FirstSession", 1}}, seed);
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

std::unique_ptr<GameSession> OpenLevelSession(int level, std::uint64_t seed) {
    SessionOptions options;
    options.seed = seed;
    auto session = std::make_unique<GameSession>(Profile(level, seed), options);
    engine::Trace& trace = *session->Ctx().trace;
    // These errors arise while the session is built, before a caller can attach a writer;
    // PlayOneRun passes them on from the trace's stored records.
    for (const std::string& e : session->Errors()) trace.Record("error", {{"step", nullptr}, {"why", e}});
    session->Start("Splash");
    RunScenarioStep(*session, {{"wait", 1.0}}, {});
    // A level that does not come up is noticed later, when the bot's wait runs out and PlayLevel
    // reports "the level did not load".
    RunScenarioStep(*session, {{"load", "01"}}, {});
    return session;
}

RunReport PlayOneRun(int level, std::uint64_t seed, double maxSeconds,
                     const std::function<void(const nlohmann::json&)>& writer) {
    const auto begin = std::chrono::steady_clock::now();
    RunReport report;
    report.level = level;
    report.seed = seed;
    // Declared before the bot, which keeps a reference to the session, so that the bot is
    // destroyed first.
    std::unique_ptr<GameSession> opened = OpenLevelSession(level, seed);
    GameSession& session = *opened;
    engine::Trace& trace = *session.Ctx().trace;
    // Only the writer keeps the records: a long run does not hold its whole trace.
    if (writer) {
        // Hands over what was recorded while the session opened, before live records start and
        // before keeping them in memory is switched off.
        for (const auto& record : trace.Records()) writer(record);
        trace.SetWriter([&](const nlohmann::json& record) {
            // Works on a copy because the record is const. The tag tells runs apart, since one
            // writer serves them all.
            nlohmann::json r = record;
            r["run"] = {{"level", level}, {"seed", seed}};
            writer(r);
        });
    }
    trace.SetKeepInMemory(false);
    const auto& records = LevelCatalogRecords();
    // Without a limit from the caller, the level's own time plus 5 seconds applies, so the game's
    // countdown can end the run first: 120 becomes 125. A level outside the catalogue gets 300;
    // level 0 is among these, as -1 turns into a huge unsigned index.
    const double limit = maxSeconds > 0 ? maxSeconds
                         : static_cast<std::size_t>(level - 1) < records.size()
                             ? records[static_cast<std::size_t>(level - 1)].timeLimit + 5.0
                             : 300.0;
    BotController bot(session, seed);
    report.outcome = bot.PlayLevel(limit);
    // The writer refers to locals of this call, so it is detached before they and the session go
    // away.
    trace.SetWriter({});
    report.wallSeconds = Seconds(begin);
    return report;
}

nlohmann::json ReportJson(const std::vector<RunReport>& runs) {
    nlohmann::json out = {{"runs", nlohmann::json::array()}, {"levels", nlohmann::json::array()}};
    std::map<int, std::pair<int, int>> perLevel;  // level -> (won, played)
    for (const RunReport& r : runs) {
        const LevelOutcome& o = r.outcome;
        out["runs"].push_back({{"level", r.level},
                               {"seed", r.seed},
                               {"won", o.won},
                               {"why", o.won ? "" : o.why},
                               {"time_to_win_s", o.won ? nlohmann::json(o.timeToWin) : nlohmann::json()},
                               {"takedowns", o.takedowns},
                               {"kills", o.kills},
                               {"times_seen", o.timesSeen},
                               {"health_left", o.healthLeft},
                               {"wall_s", std::round(r.wallSeconds * 100) / 100}});
        // A level's first run creates its entry with both counts at 0, and the references update
        // the map in place.
        auto& [won, played] = perLevel[r.level];
        won += o.won ? 1 : 0;
        ++played;
    }
    int levelsWon = 0;
    // An entry exists only after a run was counted, so the division never meets 0. Two wins in
    // three runs give about 0.667.
    for (const auto& [level, counts] : perLevel) {
        out["levels"].push_back({{"level", level},
                                 {"won", counts.first},
                                 {"runs", counts.second},
                                 {"win_rate", static_cast<double>(counts.first) / counts.second}});
        levelsWon += counts.first > 0 ? 1 : 0;
    }
    out["levels_won"] = levelsWon;
    out["levels_played"] = perLevel.size();
    out["every_level_won"] = EveryLevelWon(runs);
    return out;
}

std::string ReportTable(const std::vector<RunReport>& runs, double wallSeconds) {
    std::string t = fmt::format("{:>5} {:>6} {:<22} {:>9} {:>9} {:>5} {:>6} {:>7} {:>7}\n", "level", "seed",
                                "result", "time (s)", "takedowns", "kills", "seen", "health", "wall(s)");
    std::map<int, std::pair<int, int>> perLevel;
    for (const RunReport& r : runs) {
        const LevelOutcome& o = r.outcome;
        const std::string result = o.won ? "won" : "lost: " + o.why;
        const std::string time = o.won ? fmt::format("{:.1f}", o.timeToWin) : "-";
        // The widths are minimums: "lost: the level did not load" has 28 characters, more than its
        // 22, and pushes the rest of its row to the right instead of being cut.
        t += fmt::format("{:>5} {:>6} {:<22} {:>9} {:>9} {:>5} {:>6} {:>7.0f} {:>7.2f}\n", r.level, r.seed,
                         result, time, o.takedowns, o.kills, o.timesSeen, o.healthLeft, r.wallSeconds);
        auto& [won, played] = perLevel[r.level];
        won += o.won ? 1 : 0;
        ++played;
    }
    int levelsWon = 0, runsWon = 0;
    std::string rates;
    for (const auto& [level, counts] : perLevel) {
        levelsWon += counts.first > 0 ? 1 : 0;
        runsWon += counts.first;
        // With one level and one run the rate would only repeat the last line. Otherwise the text
        // reads like "1: 2/3, 2: 0/3".
        if (perLevel.size() > 1 || counts.second > 1)
            rates +=
                fmt::format("{}{}: {}/{}", rates.empty() ? "" : ", ", level, counts.first, counts.second);
    }
    if (!rates.empty()) t += "win rate per level: " + rates + "\n";
    t += fmt::format("autoplay: {} of {} levels won ({} of {} runs), {:.1f} s wall time\n", levelsWon,
                     perLevel.size(), runsWon, runs.size(), wallSeconds);
    return t;
}

bool EveryLevelWon(const std::vector<RunReport>& runs) {
    std::map<int, bool> won;
    for (const RunReport& r : runs) won[r.level] = won[r.level] || r.outcome.won;
    for (const auto& [level, w] : won)
        if (!w) return false;
    // No runs at all count as not won, so an empty list of levels ends with status 1.
    return !won.empty();
}

// Returns 0 when each level was won at least once, 1 when one was not, and 2 when the trace cannot
// be opened or the report cannot be written.
int RunAutoplay(const AutoplayOptions& options, std::FILE* out) {
    std::ofstream traceFile;
    if (!options.tracePath.empty()) {
        // Opened before any level is played, so a bad path costs no playing time.
        traceFile.open(options.tracePath, std::ios::trunc);
        if (!traceFile) {
            std::fprintf(stderr, "cellbreak: cannot write the trace to %s\n", options.tracePath.c_str());
            return 2;
        }
    }
    const auto begin = std::chrono::steady_clock::now();
    std::vector<RunReport> runs;
    std::function<void(const nlohmann::json&)> writer;
    if (traceFile) writer = [&](const nlohmann::json& record) { traceFile << record.dump() << '\n'; };
    for (int level : options.levels) {
        for (int k = 0; k < options.runs; ++k) {
            runs.push_back(
                PlayOneRun(level, options.seed + static_cast<std::uint64_t>(k), options.maxSeconds, writer));
            const RunReport& r = runs.back();
            // Progress goes to stderr and leaves the table on out undisturbed; a single run prints
            // none.
            if (options.levels.size() * static_cast<std::size_t>(options.runs) > 1)
                std::fprintf(stderr, "autoplay: level %d seed %llu: %s\n", level,
                             static_cast<unsigned long long>(r.seed),
                             r.outcome.won ? "won" : ("lost: " + r.outcome.why).c_str());
        }
    }
    const double wall = Seconds(begin);
    std::fputs(ReportTable(runs, wall).c_str(), out);
    if (traceFile) {
        traceFile.flush();
        if (!traceFile)
            std::fprintf(stderr, "cellbreak: writing the trace to %s failed\n", options.tracePath.c_str());
    }
    if (!options.reportPath.empty()) {
        std::ofstream report(options.reportPath, std::ios::trunc);
        nlohmann::json json = ReportJson(runs);
        // Time for the whole command, rounded to hundredths, next to each run's own wall_s.
        json["wall_s"] = std::round(wall * 100) / 100;
        report << json.dump(2) << '\n';
        // Also catches a file that could not be opened, since its stream is already in a failed
        // state. The table has been printed by then.
        if (!report) {
            std::fprintf(stderr, "cellbreak: cannot write the report to %s\n", options.reportPath.c_str());
            return 2;
        }
    }
    return EveryLevelWon(runs) ? 0 : 1;
}

}  // namespace cellbreak::autoplay
