#pragma once
// One run of the game: the engine, the platform clients (device, Firebase, attribution, both ad
// networks) built from a profile, the three scenes and the command registry. The desktop, the
// headless runs, the scenario runner and end-to-end tests all start the game through this.
//
// The profile is the scenario's top level: "device", "remote", "networks" ("admob", "max") and
// "prefs"; every section is optional and an unknown knob is an error naming its JSON path.

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "frontend/DeviceClock.h"
#include "platform/Profile.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace platform {
class Platform;
namespace gma {
class GmaSimulation;
}
namespace max {
class MaxSimulation;
}
}  // namespace platform

namespace cellbreak {

struct SessionOptions {
    std::uint64_t seed = 1;
    bool headless = true;
    std::string prefsPath = ":memory:";
    // Folder for events.jsonl and attribution.jsonl; empty keeps them in memory.
    std::string dataFolder;
    // A real connectivity probe address (desktop); empty answers the probe as "device" says.
    std::string probeUrl;
    // A remote-config address (http or https) fetched for real instead of the profile's values.
    std::string remoteConfigUrl;
    // Lines written to stderr as well as the trace.
    bool echoLog = false;
    // "desktop" or "mobile" builds the level for keys or for touch; empty keeps the settings
    // file's "input_mode".
    std::string inputMode;
};

class GameSession {
public:
    GameSession(const nlohmann::json& profile, SessionOptions options = {});
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;
    ~GameSession();

    engine::Engine& Engine() { return *engine_; }
    engine::Context& Ctx() { return engine_->Ctx(); }
    platform::Platform& Platform() { return *platform_; }
    platform::gma::GmaSimulation& Gma() { return *gma_; }
    platform::max::MaxSimulation& Max() { return *max_; }
    // The device's local date and time: the machine's on the desktop, settable headless.
    DeviceClock& Clock() { return clock_; }

    // Problems found in the profile ("networks.admob.fill: expected a number from 0 to 1").
    const platform::ProfileErrors& Errors() const { return errors_; }
    bool Ok() const { return errors_.empty(); }

    // Loads the first scene (by name) at the start of the next frame.
    void Start(const std::string& scene = "Splash");

    // Writes preference values: JSON integers as ints, other numbers as floats, strings as
    // strings; anything else is an error for `path`.
    bool ApplyPrefs(const nlohmann::json& prefs, const std::string& path);

    // Changes the ad networks' profiles mid-run ({"admob": {...}, "max": {...}}, the knobs of
    // "networks"): knobs left out keep their values. False, with the errors and nothing changed,
    // when a knob is unknown or malformed.
    bool ChangeNetworks(const nlohmann::json& networks, platform::ProfileErrors& errors);

    // Acts on the full-screen ad on screen, whichever network shows it: "close", "reward"
    // (earn, then close) or "fail". False when no ad is up.
    bool ActOnShownAd(const std::string& action);

private:
    class TraceTaps;

    SessionOptions options_;
    platform::ProfileErrors errors_;
    // Before the engine: the context points at it for the engine's whole life.
    DeviceClock clock_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<platform::gma::GmaSimulation> gma_;
    std::unique_ptr<platform::max::MaxSimulation> max_;
    std::unique_ptr<TraceTaps> taps_;
    std::unique_ptr<engine::ConsoleSink> console_;
};

}  // namespace cellbreak
