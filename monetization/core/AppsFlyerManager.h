#pragma once
// Starts the attribution client once AdMob has initialised, passing on the user's consent,
// and reports every paid ad impression's revenue to it. The ad units of both networks call
// the two static revenue operations from their paid-event handlers.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <string>

namespace engine {
class Context;
}

namespace KalvorSdk::AppsFlyer {

class AppsFlyerManager : public engine::Component {
public:
    // Scene values.
    // The developer key; it comes from a setting and is never written to a log.
    std::string _devKey;

    // Engine hooks.
    void Start() override;

    // Revenue reports, handed to the client whether or not it has started.
    // `revenue` is the AdMob paid value in micro-units (scaled here to currency units).
    static void LogAdMob(engine::Context& ctx, double revenue);
    // `revenue` is the MAX revenue in currency units, passed on unchanged.
    static void LogApplovin(engine::Context& ctx, double revenue);

    bool ClientStarted() const { return clientStarted_; }

private:
    engine::Routine StartUp();

    bool clientStarted_ = false;
};

}  // namespace KalvorSdk::AppsFlyer
