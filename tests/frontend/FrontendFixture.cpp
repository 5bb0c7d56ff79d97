/*
 * Builds and tears down the headless run that the front-end tests play in. The constructor creates
 * the engine and hooks the log sink, the fake ads and the device clock into its context. Boot then
 * turns `remote` and `device` into a platform profile, so both must be filled before it, and adds
 * the two service objects. Scenes come after that: Register stores a builder, and Load switches to
 * it and runs a frame. FakeAds holds reward callbacks in a queue, from which a test pays or drops
 * the oldest.
 */
#include "tests/frontend/FrontendFixture.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scenes.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "frontend/MainMenuManager.h"
#include "game/level/Gamemanager.h"
#include "monetization/core/AdsManager.h"
#include "monetization/core/FirebaseManager.h"
#include "platform/Platform.h"
#include "platform/firebase/FirebaseSimulation.h"

#include <algorithm>

namespace fronttest {

bool FakeAds::GrantReward() {
    if (pending.empty()) return false;
    // The callback leaves the queue before it runs, so one that asks for another rewarded ad
    // appends to a vector that is already consistent.
    auto reward = std::move(pending.front());
    pending.erase(pending.begin());
    if (reward) reward();
    return true;
}

bool FakeAds::DeclineReward() {
    if (pending.empty()) return false;
    pending.erase(pending.begin());
    return true;
}

FrontendFixture::FrontendFixture() {
    // A flag of an earlier test's run must not leak into this one.
    Gamemanager::_nextLevel = false;
    engine_ = std::make_unique<engine::Engine>();
    engine_->Ctx().log->AddSink(&log);
    engine_->Ctx().Provide<cellbreak::AdRequests>(&ads);
    cellbreak::ProvideDeviceClock(engine_->Ctx(), engine_->Ctx().commands, clock);
}

FrontendFixture::~FrontendFixture() {
    // Left to the default, members die in reverse order of declaration, so log, ads and clock
    // would go before the engine that was given them. The sink is removed and platform and engine
    // are reset here, while those members still exist.
    engine_->Ctx().log->RemoveSink(&log);
    platform_.reset();
    engine_.reset();
}

void FrontendFixture::Boot() {
    booted = true;
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : remote) values[key] = value;
    nlohmann::json profile = {{"remote", {{"fetch", "success"}, {"latency_s", 0.0}, {"values", values}}}};
    if (!device.empty()) profile["device"] = device;
    platform_ = std::make_unique<platform::Platform>(ctx(), profile);
    auto& world = *ctx().world;
    world.BeginBuild();
    auto& services = world.CreateGameObject("Services");
    services.AddComponent<KalvorSdk::Firebase::FirebaseManager>();
    services.AddComponent<KalvorSdk::Monetization::AdsManager>();
    world.EndBuild();
    const bool loaded = engine_->RunUntil(
        [] {
            return KalvorSdk::Firebase::FirebaseManager::Main &&
                   KalvorSdk::Firebase::FirebaseManager::Main->dataLoaded();
        },
        5.0);
    ASSERT_TRUE(loaded) << "remote config never loaded";
}

void FrontendFixture::Register(const std::string& name, std::function<void(engine::Context&)> build) {
    ctx().scenes->Register(name, std::move(build));
}

void FrontendFixture::Scene(const std::string& name, std::function<void(engine::Context&)> build) {
    Register(name, std::move(build));
    Load(name);
}

void FrontendFixture::Load(const std::string& name) {
    ctx().scenes->LoadScene(name);
    engine_->Tick();
}

engine::Prefs& FrontendFixture::prefs() { return *ctx().prefs; }

std::string FrontendFixture::ActiveScene() const { return engine_->Ctx().scenes->ActiveSceneName(); }

int FrontendFixture::Lines(const std::string& text) const {
    const auto texts = log.Texts();
    return static_cast<int>(std::count(texts.begin(), texts.end(), text));
}

std::vector<std::string> FrontendFixture::Events() const {
    // Before Boot there is no platform, and the list is empty.
    return platform_ ? platform_->Firebase().EventNames() : std::vector<std::string>{};
}

}  // namespace fronttest
