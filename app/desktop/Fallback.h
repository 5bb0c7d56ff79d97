#pragma once
// The game without a display: it says why, plays a scenario from content/scenarios headless
// and prints what happened (the scenes it passed through, the ads shown, the analytics events
// and any step that could not run).

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace cellbreak {
struct Options;
}

namespace cellbreak::desktop {

// Lines that tell a person what a trace shows: one per scene loaded, per ad opened or closed
// and per reward, then the counts of analytics events and log warnings, then the errors.
std::vector<std::string> SummariseTrace(const std::vector<nlohmann::json>& trace);

// Plays the fallback scenario of `scenarioDir`; the exit status is the scenario's.
int PlayWithoutDisplay(const Options& options, std::string_view why, const std::string& scenarioDir);

}  // namespace cellbreak::desktop
