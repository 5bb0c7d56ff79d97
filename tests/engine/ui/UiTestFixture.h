#pragma once
// A headless engine and a helper that builds a UI object with one component.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <string>

class UiFixture : public ::testing::Test {
protected:
    engine::Engine engine;
    engine::Context& ctx = engine.Ctx();
    engine::World& world = *ctx.world;

    // Creates an object (under `parent` when given) with a component of type T, awoken.
    template <class T>
    T& Make(const std::string& name, engine::GameObject* parent = nullptr) {
        world.BeginBuild();
        auto& object = world.CreateGameObject(name, parent);
        auto& c = object.AddComponent<T>();
        world.EndBuild();
        return c;
    }
};
