// Headless play speed: a whole scenario on the virtual clock, its trace streamed to a file with
// a bounded tail in memory, as `cellbreak scenario` runs it. Reports simulated seconds per wall
// second and how much the process's resident memory grew per simulated minute.

#include "app/scenario/ScenarioRunner.h"
#include "content/GameSession.h"
#include "engine/core/Context.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr std::size_t kFileBufferBytes = 256 * 1024;

double ResidentMiB() {
    long pages = 0, resident = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Level 1 to its end (the shipped countdown-loss scenario: four minutes until the countdown
// runs out), or level 15 played for two minutes from the objective's OK.
nlohmann::json Scenario(int level) {
    if (level == 0) {
        std::ifstream in(std::string(CELLBREAK_CONTENT_DIR) + "/scenarios/countdown_loss.json");
        return nlohmann::json::parse(in, nullptr, false);
    }
    nlohmann::json s = nlohmann::json::parse(R"({
      "seed": 5, "start": "Splash",
      "remote": {"fetch": "success", "latency_s": 0.5, "values": {"allads": "true", "AdTimer": "45"}},
      "networks": {"admob": {"fill": 1.0, "load_latency_s": 0.5, "auto_close_s": 2.0},
                   "max": {"fill": 1.0, "load_latency_s": 0.5, "auto_close_s": 2.0}},
      "steps": [{"wait": 1.0}, {"prefs": {"SelectedLevel": 14}}, {"load": "01"},
                {"wait_scene": "01", "timeout": 5}, {"click": "Canvas/ObjectiveDialog/OKButton"},
                {"wait": 120.0}]
    })");
    return s;
}

void BM_HeadlessScenario(benchmark::State& state) {
    const nlohmann::json scenario = Scenario(static_cast<int>(state.range(0)));
    if (scenario.is_discarded()) {
        state.SkipWithError("the scenario does not read");
        return;
    }
    const auto fileBuffer = std::make_unique<char[]>(kFileBufferBytes);
    double simulated = 0, wall = 0, cpu = 0, grown = 0;
    int failed = 0;
    for (auto _ : state) {
        const double rssBefore = ResidentMiB();
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        cellbreak::SessionOptions options;
        options.seed = scenario.value("seed", 1u);
        cellbreak::GameSession session(scenario, options);
        engine::Trace& trace = *session.Ctx().trace;
        std::FILE* file = std::tmpfile();
        // Buffered as the scenario runner's trace file is.
        std::setvbuf(file, fileBuffer.get(), _IOFBF, kFileBufferBytes);
        trace.SetMemoryLimit(4096);
        trace.SetLineWriter([file](std::string_view line) {
            fwrite_unlocked(line.data(), 1, line.size(), file);
            fputc_unlocked('\n', file);
        });
        session.Start(scenario.value("start", "Splash"));
        cellbreak::ScenarioOptions scenarioOptions;
        for (const auto& step : scenario["steps"])
            if (!cellbreak::RunScenarioStep(session, step, scenarioOptions).empty()) ++failed;
        trace.SetLineWriter({});
        std::fclose(file);
        simulated += session.Ctx().time->RealtimeExact();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        grown += ResidentMiB() - rssBefore;
    }
    if (failed) state.SkipWithError("a scenario step could not run");
    state.counters["sim_s_per_wall_s"] = wall > 0 ? simulated / wall : 0;
    // On a shared machine the process's own CPU time is the steadier figure.
    state.counters["sim_s_per_cpu_s"] = cpu > 0 ? simulated / cpu : 0;
    state.counters["simulated_s"] = simulated / static_cast<double>(state.iterations());
    state.counters["rss_MiB_per_sim_min"] = simulated > 0 ? grown / (simulated / 60.0) : 0;
}
BENCHMARK(BM_HeadlessScenario)->Arg(0)->Arg(14)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
