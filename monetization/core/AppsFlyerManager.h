#pragma once
// Starts the attribution client once AdMob has initialised, passing on the user's consent,
// and reports every paid ad impression's revenue to it. The ad units of both networks call
// the two static revenue operations from their paid-event handlers.
//
// The object is persistent from its creation, so a start that comes after the splash scene
// has gone still happens. Revenue reported while the manager waits for that start is held and
// handed to the client, in order, once it has started: none is lost and none is sent twice.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "platform/appsflyer/AppsFlyerClient.h"

#include <string>
#include <vector>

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
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Revenue reports. `revenue` is the AdMob paid value in micro-units (scaled here to
    // currency units); `currency` is the code the network reported, "USD" when it gave none.
    static void LogAdMob(engine::Context& ctx, double revenue, const std::string& currency = "");
    // `revenue` is the MAX revenue in currency units, passed on unchanged.
    static void LogApplovin(engine::Context& ctx, double revenue, const std::string& currency = "");

    bool ClientStarted() const { return clientStarted_; }
    // At most this many reports wait for the start; beyond, the oldest goes.
    static constexpr std::size_t kMaxHeldRevenue = 1000;
    // Reports held until the client starts (a copy).
    std::vector<platform::appsflyer::AdRevenueData> HeldRevenue() const { return held_; }

private:
    engine::Routine StartUp();
    static void Report(engine::Context& ctx, const platform::appsflyer::AdRevenueData& data);

    bool clientStarted_ = false;
    bool duplicate_ = false;
    std::vector<platform::appsflyer::AdRevenueData> held_;
};

}  // namespace KalvorSdk::AppsFlyer
