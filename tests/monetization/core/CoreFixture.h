#pragma once
// A headless engine with the simulated platform of a profile, a captured log and helpers to
// put one component on a fresh object.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "platform/Platform.h"
#include "platform/firebase/FirebaseSimulation.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

class CoreFixture : public ::testing::Test {
protected:
    engine::CaptureSink log;  // declared first: it outlives the engine's last log lines
    engine::Engine engine;
    engine::Context& ctx = engine.Ctx();
    engine::World& world = *ctx.world;
    std::unique_ptr<platform::Platform> platform;

    CoreFixture() { ctx.log->AddSink(&log); }
    ~CoreFixture() override {
        platform.reset();
        ctx.log->RemoveSink(&log);
    }

    void UsePlatform(const nlohmann::json& profile = nlohmann::json::object()) {
        platform.reset();
        platform = std::make_unique<platform::Platform>(ctx, profile);
        ASSERT_TRUE(platform->Ok()) << platform::JoinErrors(platform->Errors());
    }

    // A component on a new object, awoken once the build ends (after `setup` ran).
    template <class T, class Setup>
    T& Make(const std::string& name, Setup setup) {
        auto& go = world.CreateGameObject(name);
        world.BeginBuild();
        auto& c = go.template AddComponent<T>();
        setup(c);
        world.EndBuild();
        return c;
    }
    template <class T>
    T& Make(const std::string& name) {
        return Make<T>(name, [](T&) {});
    }

    std::vector<std::string> EventNames() { return platform->Firebase().EventNames(); }
    int CountEvent(const std::string& name) {
        const auto names = EventNames();
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }
};
