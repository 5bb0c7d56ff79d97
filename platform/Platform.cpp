/*
 * Builds the simulated clients from the profile, publishes them in the engine context and pumps
 * them from a routine. Construction goes from the profile readers to the sinks, then to the
 * clients that write into those sinks, and last to the context entries and the pump. Teardown
 * begins with the pump, so no frame reaches a client that is going away. Profile mistakes are
 * collected as errors while the clients run on defaults.
 */
#include "platform/Platform.h"

#include "engine/core/Context.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"
#include "platform/Simulation.h"
#include "platform/appsflyer/AppsFlyerSimulation.h"
#include "platform/device/DeviceSimulation.h"
#include "platform/firebase/FirebaseSimulation.h"
#include "platform/net/CurlHttp.h"
#include "platform/net/SimulatedHttp.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

// A variable that is set but empty counts as unset. With neither available, the folder is relative
// to the working directory.
std::string UserDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/cellbreak";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/cellbreak";
    return ".cellbreak";
}

Platform::Platform(engine::Context& ctx, const nlohmann::json& profile, PlatformOptions options)
    : ctx_(ctx), options_(std::move(options)) {
    const nlohmann::json* root = profile.is_object() ? &profile : nullptr;
    // A null profile is accepted as "all defaults"; another non-object, such as an array, adds an
    // error and is then read as if empty.
    if (!profile.is_null() && !profile.is_object()) errors_.push_back("profile: expected an object");
    auto section = [&](const char* key) -> const nlohmann::json* {
        if (!root || !root->contains(key) || root->at(key).is_null()) return nullptr;
        return &root->at(key);
    };

    ProfileReader deviceReader(section("device"), "device", errors_);
    const auto deviceProfile = device::DeviceProfile::Read(deviceReader);
    ProfileReader remoteReader(section("remote"), "remote", errors_);
    const auto remoteProfile = firebase::FirebaseProfile::Read(remoteReader);

    if (!options_.dataFolder.empty()) {
        eventsFile_ = std::make_unique<JsonLinesSink>(options_.dataFolder + "/events.jsonl");
        attributionFile_ = std::make_unique<JsonLinesSink>(options_.dataFolder + "/attribution.jsonl");
    }
    // Without a data folder the file pointer is null, and the tee then writes to memory alone. The
    // clients hold these tees as raw pointers, so the tees are declared before them and outlive
    // them.
    eventsTee_ = std::make_unique<TeeSink>(&events_, eventsFile_.get());
    attributionTee_ = std::make_unique<TeeSink>(&attribution_, attributionFile_.get());

    device_ = std::make_unique<device::DeviceSimulation>(ctx_, deviceProfile);
    firebase_ = std::make_unique<firebase::FirebaseSimulation>(ctx_, remoteProfile, eventsTee_.get());
    appsFlyer_ = std::make_unique<appsflyer::AppsFlyerSimulation>(ctx_, attributionTee_.get());
    if (!options_.remoteConfigUrl.empty()) firebase_->SetRemoteConfigUrl(options_.remoteConfigUrl);
    events_.SetLimit(options_.recordTail);
    attribution_.SetLimit(options_.recordTail);
    firebase_->SetKeptEvents(options_.recordTail);
    appsFlyer_->SetKeptRecords(options_.recordTail);
    // Exactly one of the two HTTP clients is created, which Http() relies on; this must come
    // before the client is provided below.
    if (options_.probeUrl.empty()) {
        simulatedHttp_ = std::make_unique<net::SimulatedHttp>(*device_);
        simulatedHttp_->SetKeptUrls(options_.recordTail);
    } else {
        curlHttp_ = std::make_unique<net::CurlHttpClient>(options_.probeLimits);
        device_->UseHostInterfaces(true);
    }

    ctx_.Provide<device::Device>(device_.get());
    ctx_.Provide<firebase::FirebaseApp>(firebase_.get());
    ctx_.Provide<firebase::Analytics>(firebase_.get());
    ctx_.Provide<firebase::RemoteConfig>(firebase_.get());
    ctx_.Provide<appsflyer::AppsFlyerClient>(appsFlyer_.get());
    ctx_.Provide<net::HttpClient>(&Http());
    ctx_.Provide<PlatformOptions>(&options_);

    // Without a routine scheduler nothing pumps by itself, and the owner has to call Pump().
    if (ctx_.routines) pump_ = ctx_.routines->Start(nullptr, PumpLoop());
}

Platform::~Platform() {
    // The routine uses this object, so it stops first. The Firebase worker is joined next, while
    // the sinks it may log to still exist.
    if (ctx_.routines) ctx_.routines->Stop(pump_);
    firebase_->JoinWorker();
    ctx_.Provide<device::Device>(nullptr);
    ctx_.Provide<firebase::FirebaseApp>(nullptr);
    ctx_.Provide<firebase::Analytics>(nullptr);
    ctx_.Provide<firebase::RemoteConfig>(nullptr);
    ctx_.Provide<appsflyer::AppsFlyerClient>(nullptr);
    ctx_.Provide<net::HttpClient>(nullptr);
    ctx_.Provide<PlatformOptions>(nullptr);
}

net::HttpClient& Platform::Http() {
    if (simulatedHttp_) return *simulatedHttp_;
    return *curlHttp_;
}

void Platform::Add(Simulation* simulation) {
    // Null and repeated additions are ignored, so a simulation added twice is still pumped once
    // per frame.
    if (simulation && std::find(extra_.begin(), extra_.end(), simulation) == extra_.end())
        extra_.push_back(simulation);
}

void Platform::Remove(Simulation* simulation) { std::erase(extra_, simulation); }

void Platform::Pump() {
    // One time is read for the whole pass, so all clients see the same instant; without an engine
    // clock it stays 0.
    const double now = ctx_.time ? ctx_.time->RealtimeExact() : 0.0;
    firebase_->Pump(now);
    appsFlyer_->Pump(now);
    if (simulatedHttp_) simulatedHttp_->Pump(now);
    if (curlHttp_) curlHttp_->Pump(now);
    // By index: a pumped simulation may remove itself, and a copy would allocate every frame.
    for (std::size_t i = 0; i < extra_.size(); ++i) extra_[i]->Pump(now);
}

engine::Routine Platform::PumpLoop() {
    while (true) {
        Pump();
        co_await engine::NextFrame{};
    }
}

}  // namespace platform
