// Start-up work without a window: building a game session (engine, platform clients, scenes)
// and loading its start scene in the first frame, as the desktop's start-up worker and every
// headless run do. The argument is the start: 0 the splash, N level N.

#include "content/GameSession.h"
#include "engine/core/Context.h"
#include "engine/core/Scenes.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace {

void BM_SessionAndStartScene(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    nlohmann::json profile = nlohmann::json::object();
    if (level > 0) profile["prefs"] = {{"SelectedLevel", level - 1}};
    const std::string start = level > 0 ? "01" : "Splash";
    for (auto _ : state) {
        cellbreak::GameSession session(profile);
        session.Start(start);
        session.Engine().Tick();
        if (session.Ctx().scenes->ActiveSceneName() != start) {
            state.SkipWithError("the start scene did not load");
            return;
        }
    }
}
BENCHMARK(BM_SessionAndStartScene)->Arg(0)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond);

}  // namespace
