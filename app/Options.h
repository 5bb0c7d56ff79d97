#pragma once
// Command-line options of the cellbreak executable.

#include <cstdint>
#include <string>

namespace cellbreak {

struct Options {
    bool help = false;
    // Run without a window on the virtual clock.
    bool headless = false;
    // Frames to run headless; -1 when not given.
    long long frames = -1;
    std::uint64_t seed = 1;
    // A command instead of a run: "scenario" (with `scenarioFile`) or "validate-levels".
    std::string command;
    std::string scenarioFile;
    // Where "scenario" writes its JSON-lines trace; empty writes none.
    std::string tracePath;
    // Print every log line while running.
    bool verbose = false;
};

struct ParsedOptions {
    Options options;
    // Empty when the command line was valid.
    std::string error;
};

// Reads argv (argv[0] is the program). Accepts "--name value" and "--name=value".
ParsedOptions ParseOptions(int argc, const char* const* argv);
// The --help text.
std::string Usage();

}  // namespace cellbreak
