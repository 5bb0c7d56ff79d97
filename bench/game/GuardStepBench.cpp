// One fixed step (every FixedUpdate, the physics step, the contact callbacks) of level 15 in
// play, with its own guards switched off and N patrolling guards of the game's guard prefab in
// their place, each with its domain zone: the cost of a step as a level holds more guards.
// Beside it, the share of that step spent in Bullet's simulation step alone on the same world,
// and the broadphase pairs that world keeps.

#include "bench/game/LevelInPlay.h"
#include "content/levels/LevelCatalog.h"
#include "engine/core/Resources.h"
#include "engine/data/LevelLoader.h"
#include "engine/physics/Physics.h"

#include <benchmark/benchmark.h>

namespace {

// N guards on two bands of the level's north half, two to a row, each walking 12 m to and fro
// inside a zone of its own that overlaps its neighbours' rows.
std::string GuardsLevel(int count) {
    nlohmann::json points = {{"name", "Bench Points"}, {"children", nlohmann::json::array()}};
    nlohmann::json zones = {{"name", "Bench Zones"}, {"children", nlohmann::json::array()}};
    nlohmann::json objects = nlohmann::json::array();
    for (int k = 0; k < count; ++k) {
        const int band = k % 2, row = (k / 2) % 10, side = (k / 20) % 2;
        const float z = (band == 0 ? 10.8f : 18.8f) + 0.7f * static_cast<float>(row);
        const float x0 = side == 0 ? -14.0f : 2.0f, x1 = side == 0 ? -2.0f : 14.0f;
        const std::string id = "bg" + std::to_string(k);
        points["children"].push_back({{"id", id + "_p0"}, {"name", id + "_p0"}, {"position", {x0, 0, z}}});
        points["children"].push_back({{"id", id + "_p1"}, {"name", id + "_p1"}, {"position", {x1, 0, z}}});
        objects.push_back({{"id", id},
                           {"name", "Bench Guard " + std::to_string(k + 1)},
                           {"prefab", "Guard"},
                           {"position", {x0, 0, z}},
                           {"rotation", {0, 90, 0}},
                           {"components",
                            {{{"type", "PrefabValues"},
                              {"component", "Enemy"},
                              {"values",
                               {{"_enemyMovementType", "Patrolling"},
                                {"_patrollingPoints", {"#" + id + "_p0", "#" + id + "_p1"}},
                                {"_enemyAttackType", "Fist"}}}}}}});
        zones["children"].push_back({{"name", "Zone " + id},
                                     {"position", {(x0 + x1) / 2, 1.5f, z}},
                                     {"components",
                                      {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {13, 3, 3}}},
                                       {{"type", "EnemyDomain"}, {"_enemy", "#" + id}}}}});
    }
    objects.push_back(points);
    objects.push_back(zones);
    return nlohmann::json{{"objects", objects}}.dump();
}

void BM_FixedStepGuards(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    bench::LevelInPlay play(14, false, 1.0);
    if (!play.error.empty()) {
        state.SkipWithError(play.error.c_str());
        return;
    }
    engine::Context& ctx = play.session->Ctx();
    for (Enemy* guard : play.guardList) guard->GetGameObject().SetActive(false);
    engine::LevelLoader loader(ctx, cellbreak::MakeLevelComponentRegistry());
    const engine::LevelLoadResult loaded = loader.LoadLevelText(GuardsLevel(count), "BenchGuards.json");
    if (!loaded) {
        state.SkipWithError(loaded.error.c_str());
        return;
    }
    ctx.resources->Instantiate("Level/BenchGuards");
    engine::Engine& engine = play.session->Engine();
    engine.RunFor(3.0);
    std::vector<Enemy*> guards;
    std::vector<engine::Vec3> start;
    for (Enemy* guard : ctx.world->FindObjectsOfType<Enemy>()) {
        guards.push_back(guard);
        start.push_back(guard->GetTransform().Position());
    }
    engine::Physics& physics = *ctx.physics;
    physics.SetStepTiming(true);
    long long steps = 0;
    for (auto _ : state) {
        engine.RunFixedStep();
        ++steps;
    }
    const double simulation = physics.SimulationSeconds();
    physics.SetStepTiming(false);
    if (const std::string problem = play.InPlayProblem(); !problem.empty())
        state.SkipWithError(problem.c_str());
    int moved = 0;
    for (std::size_t i = 0; i < guards.size(); ++i)
        if (glm::distance(guards[i]->GetTransform().Position(), start[i]) > 0.5f) ++moved;
    state.counters["guards"] = static_cast<double>(guards.size());
    state.counters["moved"] = moved;
    state.counters["bullet_us"] = steps ? simulation / static_cast<double>(steps) * 1e6 : 0;
    state.counters["pairs"] = physics.BroadphasePairCount();
    state.counters["touching"] = physics.TouchingPairCount();
}
BENCHMARK(BM_FixedStepGuards)->Arg(1)->Arg(5)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace
