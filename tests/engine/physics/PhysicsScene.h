#pragma once
// A small fixture scene for physics and navigation tests: an engine on the virtual clock and
// one-line builders for boxes, spheres, capsules and bodies.

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace physics_test {

using namespace engine;

inline void ExpectNear(const Vec3& a, const Vec3& b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class PhysicsScene {
public:
    Engine engine;
    Context& ctx = engine.Ctx();
    World& world = *ctx.world;
    Physics& physics = *ctx.physics;

    // Index of the current fixed step (1 for the first), read inside callbacks.
    long FixedStep() const { return std::lround(ctx.time->FixedTime() / ctx.time->FixedDeltaTime()); }

    GameObject& Object(const std::string& name, const Vec3& position, int layer = 0) {
        GameObject& go = world.CreateGameObject(name);
        go.GetTransform().SetPosition(position);
        go.SetLayer(layer);
        return go;
    }

    // Adds a component with its scene values set before it wakes.
    template <class T, class F>
    T& Add(GameObject& go, F&& setUp) {
        world.BeginBuild();
        T& c = go.template AddComponent<T>();
        setUp(c);
        world.EndBuild();
        return c;
    }
    template <class T>
    T& Add(GameObject& go) {
        return Add<T>(go, [](T&) {});
    }

    BoxCollider& Box(GameObject& go, const Vec3& size, bool trigger = false) {
        return Add<BoxCollider>(go, [&](BoxCollider& b) {
            b.size = size;
            b.isTrigger = trigger;
        });
    }
    GameObject& StaticBox(const std::string& name, const Vec3& position, const Vec3& size, int layer = 0,
                          bool trigger = false) {
        GameObject& go = Object(name, position, layer);
        Box(go, size, trigger);
        return go;
    }
    // A 40 x 40 m floor whose top is at y = 0.
    GameObject& Floor(float size = 40.0f) { return StaticBox("Floor", {0, -0.5f, 0}, {size, 1, size}); }

    CapsuleCollider& Capsule(GameObject& go, float radius = 0.5f, float height = 2.0f) {
        return Add<CapsuleCollider>(go, [&](CapsuleCollider& c) {
            c.radius = radius;
            c.height = height;
        });
    }
    SphereCollider& Sphere(GameObject& go, float radius = 0.5f, bool trigger = false) {
        return Add<SphereCollider>(go, [&](SphereCollider& s) {
            s.radius = radius;
            s.isTrigger = trigger;
        });
    }
    Rigidbody& Body(GameObject& go, bool kinematic = false) {
        return Add<Rigidbody>(go, [&](Rigidbody& rb) { rb.isKinematic = kinematic; });
    }

    void RunFixedSteps(int steps) {
        // 0.02 s steps at a 1/60 s frame: run frames until the count is reached.
        const long target = FixedStep() + steps;
        while (FixedStep() < target) engine.Tick();
    }
};

}  // namespace physics_test
