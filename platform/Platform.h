#pragma once
// Assembles the platform clients of a run from a profile and provides them to the engine
// context, where the SDK finds them by interface (Ctx().Get<platform::device::Device>() ...).
// The profile is the scenario's JSON object: this reads its "device" and "remote" sections
// (unknown knobs in them are errors with their JSON path) and leaves every other key to its
// owner. The ad-network simulations are added by their owners with Add().
//
// The options are provided too (Ctx().Get<platform::PlatformOptions>()), so the connectivity
// watch probes the address given on the command line.
//
// Create the Platform after the Engine and destroy it first: it pumps its clients from an
// engine routine, once a frame in the routine phase, and withdraws them from the context
// when it goes.

#include "engine/core/Routine.h"
#include "platform/Profile.h"
#include "platform/RecordSink.h"
#include "platform/net/Http.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Context;
}

namespace platform {

namespace firebase {
class FirebaseSimulation;
}
namespace appsflyer {
class AppsFlyerSimulation;
}
namespace device {
class DeviceSimulation;
}
namespace net {
class SimulatedHttp;
class CurlHttpClient;
}  // namespace net

class Simulation;

struct PlatformOptions {
    // Folder for events.jsonl and attribution.jsonl; empty keeps them in memory only.
    std::string dataFolder;
    // When set, the connectivity probe GETs this address for real (the HTTP client is libcurl)
    // and reachability comes from this machine's interfaces.
    std::string probeUrl;
    // When set, remote-config fetches GET this address (a JSON object of key to text)
    // instead of answering with the profile's values.
    std::string remoteConfigUrl;
    // Bounds of the real connectivity probe's GET (it gives none of its own).
    net::HttpLimits probeLimits;
    // How many of the newest records the in-memory lists keep (events, attribution, revenues,
    // client log lines, probe addresses); the files stream everything.
    std::size_t recordTail = kDefaultRecordTail;
};

class Platform {
public:
    Platform(engine::Context& ctx, const nlohmann::json& profile, PlatformOptions options = {});
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;
    ~Platform();

    // Profile errors ("remote.fetch: expected one of ..."); the clients still run on defaults.
    const ProfileErrors& Errors() const { return errors_; }
    bool Ok() const { return errors_.empty(); }

    // The clients.
    firebase::FirebaseSimulation& Firebase() { return *firebase_; }
    appsflyer::AppsFlyerSimulation& AppsFlyer() { return *appsFlyer_; }
    device::DeviceSimulation& Device() { return *device_; }
    net::HttpClient& Http();
    // The simulated HTTP client, or null when the probe is real.
    net::SimulatedHttp* SimulatedHttp() { return simulatedHttp_.get(); }
    const PlatformOptions& Options() const { return options_; }

    // The sinks in memory (always kept, also when files are written).
    MemorySink& Events() { return events_; }
    MemorySink& Attribution() { return attribution_; }

    // Another simulation (an ad network) pumped after these, in the order added. Not owned;
    // remove it before it dies.
    void Add(Simulation* simulation);
    void Remove(Simulation* simulation);

    // Pumps every client once; the routine does this each frame.
    void Pump();

private:
    engine::Routine PumpLoop();

    engine::Context& ctx_;
    PlatformOptions options_;
    ProfileErrors errors_;
    MemorySink events_;
    MemorySink attribution_;
    std::unique_ptr<JsonLinesSink> eventsFile_;
    std::unique_ptr<JsonLinesSink> attributionFile_;
    std::unique_ptr<TeeSink> eventsTee_;
    std::unique_ptr<TeeSink> attributionTee_;
    std::unique_ptr<device::DeviceSimulation> device_;
    std::unique_ptr<firebase::FirebaseSimulation> firebase_;
    std::unique_ptr<appsflyer::AppsFlyerSimulation> appsFlyer_;
    std::unique_ptr<net::SimulatedHttp> simulatedHttp_;
    std::unique_ptr<net::CurlHttpClient> curlHttp_;
    std::vector<Simulation*> extra_;
    engine::RoutineHandle pump_;
};

// The user's data folder: $XDG_DATA_HOME/cellbreak, else ~/.local/share/cellbreak.
std::string UserDataFolder();

}  // namespace platform
