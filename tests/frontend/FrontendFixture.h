#pragma once
// A headless run for front-end tests: the engine on its virtual clock, the simulated platform
// with the remote values a test sets, the persistent Firebase manager and ad facade, and a fake
// ad service that records every request and lets the test decide whether a reward is earned.
//
//   TEST_F(FrontendFixture, Something) {
//       remote["SplashAd"] = "true";
//       Boot();
//       Scene("MainMenu", [&](engine::Context& c) { ui = cellbreak::BuildMainMenuUi(c); });
//       ads.GrantReward();
//   }

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "frontend/DeviceClock.h"
#include "frontend/FrontendServices.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Prefs;
}
namespace platform {
class Platform;
}

namespace fronttest {

// Records the front end's ad requests; rewarded requests wait until the test earns or drops them.
class FakeAds : public cellbreak::AdRequests {
public:
    void ShowInterstitial() override { ++interstitials; }
    void ShowInterstitial_Splash_Gameplay() override { ++splashInterstitials; }
    void ShowRewarded(std::function<void()> onRewardGranted) override {
        ++rewarded;
        pending.push_back(std::move(onRewardGranted));
    }
    // Earns the oldest waiting reward; false when none waits.
    bool GrantReward();
    // The player closed the ad early: the oldest waiting reward is never paid.
    bool DeclineReward();

    int interstitials = 0;
    int splashInterstitials = 0;
    int rewarded = 0;
    std::vector<std::function<void()>> pending;
};

class FrontendFixture : public ::testing::Test {
protected:
    FrontendFixture();
    ~FrontendFixture() override;

    // Starts the simulated platform with `remote` and the persistent services; waits for the
    // remote values.
    void Boot();
    // Registers a scene (build index in registration order), loads it and runs its first frame.
    void Scene(const std::string& name, std::function<void(engine::Context&)> build);
    void Register(const std::string& name, std::function<void(engine::Context&)> build);
    void Load(const std::string& name);

    engine::Context& ctx() { return engine_->Ctx(); }
    engine::Prefs& prefs();
    std::vector<std::string> Events() const;
    void Frames(int n) { engine_->RunFrames(n); }
    void RunSeconds(double seconds) { engine_->RunFor(seconds); }
    void Tick() { engine_->Tick(); }
    std::string ActiveScene() const;
    // Log lines that are exactly `text`.
    int Lines(const std::string& text) const;

    std::map<std::string, std::string> remote;
    nlohmann::json device = nlohmann::json::object();  // the device profile, e.g. {"android_sdk": 30}
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<platform::Platform> platform_;
    engine::CaptureSink log;
    FakeAds ads;
    cellbreak::DeviceClock clock;
    bool booted = false;
};

}  // namespace fronttest
