// Scenario files: parsed with the runner's limits and played, with a short cap on simulated
// time so each input stays quick.

#include "app/scenario/ScenarioRunner.h"
#include "engine/data/JsonLimits.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nlohmann::json scenario;
    std::string error;
    if (!engine::ParseJsonText(cellbreak_fuzz::Text(data, size), scenario, error)) return 0;
    cellbreak::ScenarioOptions options;
    options.maxSimulatedSeconds = 3;
    options.defaultSceneTimeout = 1;
    cellbreak::RunScenario(scenario, options);
    return 0;
}
