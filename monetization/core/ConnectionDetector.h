#pragma once
// The persistent connectivity watch. The device's reachability only says some network is up,
// so the watch confirms internet access with a GET of a public address, repeats it every
// `_networkCheckDelay` seconds of game time while reachable, and publishes `Available`.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <memory>
#include <string>

namespace platform::net {
class HttpRequest;
}

namespace KalvorSdk::Networking {

class ConnectionDetector : public engine::Component {
public:
    // Scene values.
    // Pause between probes while reachable, seconds of game time.
    float _networkCheckDelay = 10.0f;
    // The probe endpoint: any address that answers a GET with a success status.
    std::string _probeUrl = "https://www.google.com/";
    // Seconds a probe may take; one that does not answer in time counts as no internet.
    float _probeTimeout = 5.0f;

    // The one live watch.
    static engine::Ref<ConnectionDetector> Main;

    // State, written only here.
    // The last probe succeeded and the device has been reachable on every frame since.
    bool Available() const { return available_; }
    // The device reports some network (carrier data or local network).
    bool InternetReachable() const;
    // Probes sent so far (for tests and the console).
    int ProbeCount() const { return probeCount_; }
    float _currentTime = 0;

    // Wait conditions: `co_await ConnectionDetector::Main->WaitForConnection;`. Each reads
    // the watch through a weak reference, so a wait outliving the watch sees "no connection".
    engine::WaitUntil WaitForConnection;     // satisfied while Available is true
    engine::WaitWhile WaitForDisconnection;  // holds while Available is true

    ConnectionDetector();

    // Engine hooks.
    void Awake() override;

private:
    engine::Routine ProbeLoop();

    bool available_ = false;
    bool duplicate_ = false;
    int probeCount_ = 0;
    engine::WaitUntil _waitForConnection;  // satisfied while the device reports reachability
    std::shared_ptr<platform::net::HttpRequest> request_;
};

}  // namespace KalvorSdk::Networking
