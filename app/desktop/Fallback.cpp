/*
 * Plays a scenario without a window and prints what happened as readable lines. PlayWithoutDisplay
 * picks the file, runs it, and hands the finished trace to SummariseTrace for the report. The exit
 * status is 0 only when a scenario was found and its result is ok.
 */
#include "app/desktop/Fallback.h"

#include "app/Options.h"
#include "app/desktop/DesktopProfile.h"
#include "app/scenario/ScenarioRunner.h"

#include <cstdio>

namespace cellbreak::desktop {

std::vector<std::string> SummariseTrace(const std::vector<nlohmann::json>& trace) {
    std::vector<std::string> lines;
    int events = 0, warnings = 0;
    // snprintf cuts a formatted line at 511 characters rather than overrunning the buffer.
    char line[512];
    for (const auto& r : trace) {
        // A missing field takes the default given here, but a field of another type makes value()
        // throw.
        const std::string kind = r.value("kind", "");
        const double t = r.value("t", 0.0);
        if (kind == "scene") {
            std::snprintf(line, sizeof line, "%8.2f s  scene %s", t, r.value("name", "").c_str());
            lines.emplace_back(line);
        } else if (kind == "ad") {
            const std::string action = r.value("action", "");
            // Other ad actions give no line and are not counted either.
            if (action != "show" && action != "close" && action != "reward" && action != "show_fail") continue;
            std::snprintf(line, sizeof line, "%8.2f s  ad %s %s %s (%s)", t, r.value("network", "").c_str(),
                          r.value("format", "").c_str(), action.c_str(), r.value("unit", "").c_str());
            lines.emplace_back(line);
        } else if (kind == "reward") {
            std::snprintf(line, sizeof line, "%8.2f s  reward", t);
            lines.emplace_back(line);
        } else if (kind == "event") {
            ++events;
        } else if (kind == "log" && r.value("level", "") != "info") {
            ++warnings;
        }
    }
    std::snprintf(line, sizeof line, "%d analytics events, %d log warnings and errors", events, warnings);
    lines.emplace_back(line);
    // A second pass puts the errors after the counts, wherever they occur in the trace.
    for (const auto& r : trace) {
        if (r.value("kind", "") != "error") continue;
        std::string text = "error: ";
        // An error record without a text is printed whole as JSON, so it is not lost. These lines
        // bypass the fixed buffer and keep their full length.
        text += r.contains("text") ? r.value("text", "") : r.dump();
        lines.push_back(std::move(text));
    }
    return lines;
}

int PlayWithoutDisplay(const Options& options, std::string_view why, const std::string& scenarioDir) {
    // A string_view need not end in a zero, so its length is passed along, as the int that %.*s
    // expects.
    std::printf("cellbreak: no display (%.*s); playing a scenario headless instead\n", static_cast<int>(why.size()),
                why.data());
    const std::string file = FallbackScenario(scenarioDir);
    if (file.empty()) {
        std::fprintf(stderr, "cellbreak: no scenario in %s\n", scenarioDir.c_str());
        return 1;
    }
    std::printf("cellbreak: scenario %s\n", file.c_str());
    ScenarioOptions scenarioOptions;
    // Verbose adds the log records on standard error; the summary is printed either way.
    if (options.verbose)
        scenarioOptions.writer = [](const nlohmann::json& record) {
            if (record.value("kind", "") == "log")
                std::fprintf(stderr, "%8.3f %s\n", record.value("t", 0.0), record.value("text", "").c_str());
        };
    const ScenarioResult result = RunScenarioFile(file, scenarioOptions);
    for (const std::string& line : SummariseTrace(result.trace)) std::printf("  %s\n", line.c_str());
    for (const auto& e : result.errors) std::fprintf(stderr, "cellbreak: %s\n", e.c_str());
    std::printf("cellbreak: %s\n", result.ok ? "every step ran" : "some steps could not run");
    return result.ok ? 0 : 1;
}

}  // namespace cellbreak::desktop
