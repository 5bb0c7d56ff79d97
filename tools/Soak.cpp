// cellbreak_soak: one long session of the real game, played by the autoplay bot level after
// level, with ads that fill, fail, close and pay at random, and the app paused and resumed now
// and then. Memory is sampled between levels, at most once a simulated minute: the process's resident size
// and the lengths of the in-memory record lists. It fails when the lists pass their bounds or, with
// --max-growth, when the resident size of the last third grows past the given share of the
// first sample after a warm-up.
//
//   cellbreak_soak [--minutes M] [--seed S] [--max-growth F]     (default 60 minutes)

#include "app/autoplay/BotController.h"
#include "app/scenario/ScenarioRunner.h"
#include "content/GameSession.h"
#include "content/levels/LevelCatalog.h"
#include "engine/core/Context.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/prefs/Prefs.h"
#include "platform/Platform.h"
#include "platform/appsflyer/AppsFlyerSimulation.h"
#include "platform/firebase/FirebaseSimulation.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Ads that fill, fail to show, close on their own after a while and pay, at random.
nlohmann::json Profile(std::uint64_t seed) {
    const nlohmann::json network = {
        {"fill", 0.7}, {"load_latency_s", 1.5}, {"show_fail", 0.2}, {"auto_close_s", 4.0}};
    return {
        {"seed", seed},
        {"device", {{"memory_mb", 4096}, {"reachable", true}, {"internet", true}}},
        {"remote",
         {{"fetch", "success"}, {"latency_s", 0.5}, {"values", {{"allads", "true"}, {"AdTimer", "60"}}}}},
        {"networks", {{"admob", network}, {"max", network}}},
        {"prefs",
         {{"SelectedLevel", 0}, {"Unlock Levels", cellbreak::kCatalogLevelCount}, {"FirstSession", 1}}},
    };
}

struct Sample {
    double minute;
    double residentMb;
    std::size_t traceRecords, events, attribution, analytics, revenues;
};

}  // namespace

int main(int argc, char** argv) {
    double minutes = 60;
    std::uint64_t seed = 1;
    double maxGrowth = 0;  // 0: not checked
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--minutes")
            minutes = std::atof(argv[i + 1]);
        else if (arg == "--seed")
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (arg == "--max-growth")
            maxGrowth = std::atof(argv[i + 1]);
        else {
            std::fprintf(stderr, "usage: cellbreak_soak [--minutes M] [--seed S] [--max-growth F]\n");
            return 2;
        }
    }
    std::mt19937_64 rng(seed);
    cellbreak::SessionOptions options;
    options.seed = seed;
    cellbreak::GameSession session(Profile(seed), options);
    engine::Context& ctx = session.Ctx();
    // A session of an hour keeps only the newest trace records, as the scenario command does.
    ctx.trace->SetMemoryLimit(platform::kDefaultRecordTail);
    for (const auto& e : session.Errors()) std::fprintf(stderr, "soak: profile: %s\n", e.c_str());
    session.Start("Splash");
    cellbreak::RunScenarioStep(session, {{"wait", 1.0}}, {});

    const double end = minutes * 60.0;
    std::vector<Sample> samples;
    double nextSample = 0;
    int levels = 0, won = 0;
    while (ctx.time->RealtimeExact() < end) {
        // Each round plays a level chosen at random, as a player picking from the selection.
        const int level = static_cast<int>(rng() % cellbreak::kCatalogLevelCount);
        ctx.prefs->SetInt("SelectedLevel", level);
        cellbreak::RunScenarioStep(session, {{"load", "01"}}, {});
        cellbreak::autoplay::BotController bot(session, rng());
        const cellbreak::autoplay::LevelOutcome outcome = bot.PlayLevel(120.0);
        ++levels;
        won += outcome.won ? 1 : 0;
        // Whatever the bot left on screen: an ad closed, rewarded or failed at random, and now
        // and then the app sent to the background and back.
        static const char* const kAdActions[] = {"close", "reward", "fail"};
        cellbreak::RunScenarioStep(session, {{"ad", kAdActions[rng() % 3]}}, {});
        if (rng() % 4 == 0) {
            cellbreak::RunScenarioStep(session, {{"app", "pause"}}, {});
            cellbreak::RunScenarioStep(session, {{"wait", 0.5}}, {});
            cellbreak::RunScenarioStep(session, {{"app", "resume"}}, {});
        }
        cellbreak::RunScenarioStep(session, {{"wait", 1.0 + static_cast<double>(rng() % 30) / 10.0}}, {});
        // Sampled between levels, at most once a simulated minute.
        if (ctx.time->RealtimeExact() >= nextSample) {
            platform::Platform& p = session.Platform();
            samples.push_back({ctx.time->RealtimeExact() / 60.0, ResidentMegabytes(),
                               ctx.trace->Records().size(), p.Events().Records().size(),
                               p.Attribution().Records().size(), p.Firebase().Events().size(),
                               p.AppsFlyer().Revenues().size()});
            const Sample& s = samples.back();
            std::printf(
                "soak: %6.1f min  rss %7.1f MB  trace %zu  events %zu  attribution %zu  analytics %zu  "
                "revenues %zu  levels %d (won %d)\n",
                s.minute, s.residentMb, s.traceRecords, s.events, s.attribution, s.analytics, s.revenues,
                levels, won);
            std::fflush(stdout);
            nextSample = ctx.time->RealtimeExact() + 60.0;
        }
    }

    int failures = 0;
    const std::size_t bound = 2 * platform::kDefaultRecordTail;
    for (const Sample& s : samples) {
        if (s.events > bound || s.attribution > bound || s.analytics > bound || s.revenues > bound ||
            s.traceRecords > platform::kDefaultRecordTail) {
            std::fprintf(stderr, "soak: a record list passed its bound at %.1f min\n", s.minute);
            ++failures;
            break;
        }
    }
    if (maxGrowth > 0 && samples.size() >= 6) {
        // After a warm-up (the first sixth), the last third may not grow past the first sample.
        const Sample& base = samples[samples.size() / 6];
        double peak = 0;
        for (std::size_t i = samples.size() * 2 / 3; i < samples.size(); ++i)
            peak = std::max(peak, samples[i].residentMb);
        const double growth = (peak - base.residentMb) / base.residentMb;
        std::printf("soak: resident size %.1f MB at %.1f min, at most %.1f MB in the last third (%+.1f %%)\n",
                    base.residentMb, base.minute, peak, growth * 100.0);
        if (growth > maxGrowth) {
            std::fprintf(stderr, "soak: memory grew by %.1f %%, more than %.1f %%\n", growth * 100,
                         maxGrowth * 100);
            ++failures;
        }
    }
    std::printf("soak: %.0f simulated minutes, %d levels played (%d won): %s\n", minutes, levels, won,
                failures ? "FAILED" : "flat");
    return failures ? 1 : 0;
}
