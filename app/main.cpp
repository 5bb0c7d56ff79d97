// cellbreak: the game's executable.

#include "app/DataPaths.h"
#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cstdio>

namespace {

// Runs the engine on the virtual clock for a number of frames, or of seconds when frames < 0.
int RunHeadless(const cellbreak::Options& options, double seconds, const std::string& prefsPath) {
    engine::Engine engine(
        engine::EngineSettings{.headless = true, .seed = options.seed, .prefsPath = prefsPath});
    engine::ConsoleSink console;
    engine.Ctx().log->AddSink(&console);
    if (options.frames >= 0) {
        engine.RunFrames(static_cast<int>(std::min<long long>(options.frames, 1LL << 30)));
    } else {
        engine.RunFor(seconds);
    }
    engine.Shutdown();
    engine.Ctx().log->RemoveSink(&console);
    std::printf("cellbreak: ran %lld frames headless (seed %llu)\n",
                static_cast<long long>(engine.Ctx().time->FrameCount()),
                static_cast<unsigned long long>(options.seed));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const cellbreak::ParsedOptions parsed = cellbreak::ParseOptions(argc, argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "cellbreak: %s\n\n%s", parsed.error.c_str(), cellbreak::Usage().c_str());
        return 2;
    }
    const cellbreak::Options& options = parsed.options;
    if (options.help) {
        std::fputs(cellbreak::Usage().c_str(), stdout);
        return 0;
    }
    if (!options.headless && options.frames < 0) {
        // Stands in for the desktop game, so it keeps the player's store in the data folder.
        std::puts("cellbreak: the desktop front end is not built yet; running headless for 3 seconds");
        return RunHeadless(options, 3.0, cellbreak::DefaultPrefsPath());
    }
    // Headless runs never touch the player's saved data.
    return RunHeadless(options, 3.0, ":memory:");
}
