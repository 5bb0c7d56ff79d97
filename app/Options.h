#pragma once
// Command-line options of the cellbreak executable.

#include <cstdint>
#include <string>
#include <vector>

namespace cellbreak {

struct Options {
    bool help = false;
    // Run without a window on the virtual clock.
    bool headless = false;
    // Frames to run headless; -1 when not given.
    long long frames = -1;
    std::uint64_t seed = 1;
    // A command instead of a run: "scenario" (with `scenarioFile`), "validate-levels", "schema",
    // "autoplay" or "map".
    std::string command;
    std::string scenarioFile;
    // Where "scenario" and "autoplay" write their JSON-lines trace (empty writes none); the
    // trace "map" draws the bot's route from.
    std::string tracePath;
    // autoplay: every level instead of --level, runs (seeds) per level, the JSON report, and
    // the most game seconds a run may last (0: the level's own time limit). scenario: the
    // simulated seconds the whole run may take (0: the runner's default, 4 hours).
    bool allLevels = false;
    int runs = 1;
    std::string reportPath;
    double maxSeconds = 0;
    // map: the picture to write.
    std::string outPath;
    // Print every log line while running.
    bool verbose = false;

    // Desktop window.
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    // "desktop": keyboard and mouse; "mobile": the pointer acts as a finger on the touch areas.
    std::string input = "desktop";
    // Level to start directly (1 to 15); 0 starts from the splash.
    int level = 0;
    // Graphics quality level 0 to 5 for the desktop's 3D view; -1 keeps the device's level.
    int quality = -1;
    // A scene to start instead of the splash (QA pictures); empty starts the splash.
    std::string scene;
    // UI buttons to press by object path at a frame ("MainMenu/MainPanel/PlayButton@300"),
    // so a screenshot run can reach a dialog or an ad.
    struct Press {
        std::string path;
        long long frame = 0;
    };
    std::vector<Press> presses;
    // Registered commands to run at a frame, with JSON arguments ("Enemy.alert [\"Guard 2\"]@60"),
    // and keys held over a span of frames ("W@40-160"), so a picture can show a scripted moment.
    struct Call {
        std::string name;
        std::string args;  // a JSON array; empty for none
        long long frame = 0;
    };
    std::vector<Call> calls;
    struct Hold {
        std::string key;  // a window key name ("W", "Left Shift")
        long long from = 0, to = 0;
    };
    std::vector<Hold> holds;
    // Prints, with the frame figures, where each frame's time went (see FrameParts).
    bool frameParts = false;
    // Saves the window's picture to this PNG after `frames` frames, then exits.
    std::string screenshotPath;
    // Ad network profiles and remote-config values; empty takes content/config's files.
    std::string networksPath;
    // A file, or an http(s) address answering a JSON object of key to text.
    std::string remoteConfig;
    // A real connectivity probe address; empty simulates the device's network.
    std::string probeUrl;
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
