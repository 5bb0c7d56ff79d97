// The physics step, a path query and a line cast at the sizes of a level.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// A walled level inside an engine of its own, so no benchmark inherits another's world. Call Walls
// first and BodiesAndTriggers after it where moving bodies are wanted; path and mesh benchmarks
// use the walls alone.
class Level {
public:
    // Declared first because the two references below are bound from its context during
    // construction.
    Engine engine;
    World& world = *engine.Ctx().world;
    Physics& physics = *engine.Ctx().physics;
    std::vector<Rigidbody*> bodies;

    template <class T, class F>
    T& Add(GameObject& go, F&& setUp) {
        // setUp runs before EndBuild, so the component's fields are already set when the build
        // closes.
        world.BeginBuild();
        T& c = go.template AddComponent<T>();
        setUp(c);
        world.EndBuild();
        return c;
    }
    GameObject& Box(const std::string& name, const Vec3& position, const Vec3& size, bool trigger = false) {
        GameObject& go = world.CreateGameObject(name);
        go.GetTransform().SetPosition(position);
        Add<BoxCollider>(go, [&](BoxCollider& b) {
            b.size = size;
            b.isTrigger = trigger;
        });
        return go;
    }

    // A 40 x 40 m floor with an outer wall and a grid of wall segments with gaps, like a
    // prison block.
    void Walls() {
        // One metre thick and centred at -0.5, so its top is y = 0, the height the path query
        // uses.
        Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
        // Sides 0 to 3 give the walls at x = 20, z = 20, x = -20 and z = -20.
        for (int side = 0; side < 4; ++side) {
            const float s = side < 2 ? 1.0f : -1.0f;
            if (side % 2 == 0)
                Box("Outer", {20 * s, 1.5f, 0}, {0.4f, 3, 40});
            else
                Box("Outer", {0, 1.5f, 20 * s}, {40, 3, 0.4f});
        }
        // Rows of cells: walls along X every 8 m, each with a 2 m door gap that alternates side.
        for (int row = -1; row <= 2; ++row) {
            const float z = row * 8.0f - 4.0f;
            // Rows lie at z = -12, -4, 4 and 12. Row 0 has its wall centred at x = -2, spanning
            // -20 to 16, which leaves the opening at the +x end; row -1 has remainder -1, so it
            // opens at the -x end.
            const float gap = (row % 2 == 0) ? 14.0f : -14.0f;
            Box("Row", {gap > 0 ? -2.0f : 2.0f, 1.5f, z}, {36, 3, 0.4f});
            (void)gap;
            // Each divider starts at its row's centre line and runs 4 m towards +z, leaving the
            // rest of the 8 m spacing as a corridor.
            for (int c = -2; c <= 2; ++c) Box("Cell", {c * 7.0f, 1.5f, z + 2}, {0.4f, 3, 4});
        }
    }

    // 100 bodies (characters, crates, balls) and 20 trigger zones spread over the level.
    void BodiesAndTriggers() {
        for (int i = 0; i < 20; ++i)
            Box("Zone" + std::to_string(i), {-17.0f + (i % 5) * 8.5f, 1, -15.0f + (i / 5) * 8.0f}, {3, 2, 3},
                true);
        for (int i = 0; i < 100; ++i) {
            GameObject& go = world.CreateGameObject("Body" + std::to_string(i));
            // A 10 by 10 grid: body 57 stands at x = 8.6, y = 1, z = 1.
            go.GetTransform().SetPosition(
                {-18.0f + (i % 10) * 3.8f, 1.0f + (i % 3) * 0.2f, -17.0f + (i / 10) * 3.6f});
            switch (i % 3) {
                case 0:
                    Add<CapsuleCollider>(go, [](CapsuleCollider& c) {
                        c.radius = 0.3f;
                        c.height = 1.8f;
                    });
                    break;
                case 1:
                    Add<SphereCollider>(go, [](SphereCollider& s) { s.radius = 0.4f; });
                    break;
                default:
                    Add<BoxCollider>(go, [](BoxCollider& b) { b.size = {0.8f, 0.8f, 0.8f}; });
                    break;
            }
            bodies.push_back(&Add<Rigidbody>(go, [i](Rigidbody& rb) {
                rb.drag = 1;
                // Only the capsules are kept from tipping over; spheres and boxes may roll and
                // tumble.
                if (i % 3 == 0) rb.constraints = RigidbodyConstraints::FreezeRotation;
            }));
        }
    }
};

void BM_PhysicsStep100Bodies20Triggers(benchmark::State& state) {
    Level level;
    level.Walls();
    level.BodiesAndTriggers();
    // One simulated second before timing keeps the initial drop onto the floor out of the
    // measurement.
    level.engine.RunFor(1.0);
    int step = 0;
    for (auto _ : state) {
        // Every body is driven, as characters are: the world never settles.
        for (std::size_t i = 0; i < level.bodies.size(); ++i) {
            // Eight headings 45 degrees apart, changing every 25 steps (half a second) and offset
            // by body index. At step 60 body 7 gets (2 + 7) % 8 = 1, so about 21 along both x and
            // z.
            const float a = static_cast<float>((step / 25 + static_cast<int>(i)) % 8) * 0.785398f;
            level.bodies[i]->AddForce({30 * std::cos(a), 0, 30 * std::sin(a)});
        }
        level.physics.Step(0.02f);
        level.physics.DispatchContacts();
        ++step;
    }
    // Read once after the loop, so it describes the last step and is not an average.
    state.counters["pairs"] = level.physics.TouchingPairCount();
}
BENCHMARK(BM_PhysicsStep100Bodies20Triggers)->Unit(benchmark::kMicrosecond);

void BM_PathQueryAcross40mLevel(benchmark::State& state) {
    Level level;
    level.Walls();
    Navigation& nav = *level.engine.Ctx().navigation;
    // After SkipWithError the timed loop runs no iterations.
    if (!nav.Build()) state.SkipWithError("no mesh");
    NavMeshPath path;
    for (auto _ : state) {
        // The openings alternate between -x and +x, so this route has to cross the level's width
        // three times to pass all four rows.
        nav.CalculatePath({-18, 0, -18}, {18, 0, 18}, path);
        benchmark::DoNotOptimize(path.corners.data());
    }
    state.counters["corners"] = path.CornerCount();
    state.counters["polygons"] = nav.PolygonCount();
}
BENCHMARK(BM_PathQueryAcross40mLevel)->Unit(benchmark::kMicrosecond);

void BM_NavMeshBuild40mLevel(benchmark::State& state) {
    Level level;
    level.Walls();
    Navigation& nav = *level.engine.Ctx().navigation;
    // Every iteration rebuilds the mesh from the same unchanged walls.
    for (auto _ : state) benchmark::DoNotOptimize(nav.Build());
}
BENCHMARK(BM_NavMeshBuild40mLevel)->Unit(benchmark::kMillisecond);

void BM_Linecast(benchmark::State& state) {
    Level level;
    level.Walls();
    level.BodiesAndTriggers();
    level.engine.RunFor(0.5);
    RaycastHit hit;
    for (auto _ : state) {
        // A guard's sight line across a cell block (triggers skipped, nearest hit).
        benchmark::DoNotOptimize(level.physics.Linecast({-15, 1, -18}, {15, 1, 18}, LayerMask::All(), hit));
    }
}
BENCHMARK(BM_Linecast)->Unit(benchmark::kNanosecond);

}  // namespace
