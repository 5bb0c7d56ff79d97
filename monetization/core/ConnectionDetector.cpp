#include "monetization/core/ConnectionDetector.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "platform/Platform.h"
#include "platform/device/Device.h"
#include "platform/net/Http.h"

namespace KalvorSdk::Networking {

engine::Ref<ConnectionDetector> ConnectionDetector::Main;

ConnectionDetector::ConnectionDetector() {
    // Built at construction so that a caller may copy them before this component awakes.
    engine::Ref<ConnectionDetector> self(this);
    WaitForConnection = engine::WaitUntil{[self] {
        auto* watch = self.Get();
        return watch && watch->available_;
    }};
    WaitForDisconnection = engine::WaitWhile{[self] {
        auto* watch = self.Get();
        return watch && watch->available_;
    }};
    _waitForConnection = engine::WaitUntil{[self] {
        auto* watch = self.Get();
        return watch && watch->InternetReachable();
    }};
}

bool ConnectionDetector::InternetReachable() const {
    const auto* device = Ctx().Get<platform::device::Device>();
    return device && device->IsReachable();
}

void ConnectionDetector::Awake() {
    if (Main && Main.Get() != this) {
        duplicate_ = true;
        Ctx().world->Destroy(&GetGameObject());
        return;
    }
    Main = this;
    DontDestroyOnLoad();
    StartCoroutine(ProbeLoop());
}

engine::Routine ConnectionDetector::ProbeLoop() {
    while (true) {
        // The engine never resumes a wait in the frame it began, so only wait when unreachable:
        // a reachable device is probed again at once.
        if (!InternetReachable()) co_await _waitForConnection;

        auto* http = Ctx().Get<platform::net::HttpClient>();
        if (!http) {
            if (auto* log = Ctx().log) log->Warning("Web Request Failed : no HTTP client");
            co_return;
        }
        // An address given to the run (--probe-url) takes the place of the scene's.
        const auto* options = Ctx().Get<platform::PlatformOptions>();
        request_ =
            http->Get(options && !options->probeUrl.empty() ? options->probeUrl : _probeUrl, _probeTimeout);
        ++probeCount_;
        while (!request_->IsDone()) co_await engine::NextFrame{};

        const auto& result = request_->Result();
        if (!result.ok) {
            if (auto* log = Ctx().log) log->Warning("Web Request Failed : " + result.error);
            available_ = false;
        } else {
            available_ = true;
        }
        request_.reset();
        _currentTime = 0;

        while (true) {
            co_await engine::NextFrame{};
            if (!InternetReachable()) {
                available_ = false;
                break;
            }
            if (_currentTime >= _networkCheckDelay) break;
            _currentTime += Ctx().time->DeltaTime();
        }
    }
}

}  // namespace KalvorSdk::Networking
