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

#include <cmath>

namespace {

// Cells of a 5 m by about 4 m grid over the level's floor, clear of its walls, its central block
// and the player's start: one guard to a cell, walking 4 m to and fro across it inside a zone of
// its own, so a level with more guards is a level more densely guarded.
std::vector<engine::Vec3> GuardCells() {
    const float columns[] = {-13, -7.5f, -2.5f, 2.5f, 7.5f, 13};
    const float rows[] = {-9, 4, 7, 12.5f, 15.5f, 20.5f, 23.5f};
    std::vector<engine::Vec3> cells;
    for (float z : rows)
        for (float x : columns)
            if (!(z < -5 && std::abs(x) < 5)) cells.push_back({x, 0, z});  // the player starts at (0, -12.5)
    // Spread the first N over the whole floor.
    std::vector<engine::Vec3> spread;
    for (std::size_t i = 0; i < cells.size(); ++i) spread.push_back(cells[(i * 17) % cells.size()]);
    return spread;
}

std::string GuardsLevel(int count) {
    const std::vector<engine::Vec3> cells = GuardCells();
    nlohmann::json points = {{"name", "Bench Points"}, {"children", nlohmann::json::array()}};
    nlohmann::json zones = {{"name", "Bench Zones"}, {"children", nlohmann::json::array()}};
    nlohmann::json objects = nlohmann::json::array();
    for (int k = 0; k < count; ++k) {
        const engine::Vec3 c = cells[static_cast<std::size_t>(k) % cells.size()];
        const float x0 = c.x - 2, x1 = c.x + 2, z = c.z;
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
                                     {"position", {c.x, 1.5f, z}},
                                     {"components",
                                      {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {6, 3, 4}}},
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
    std::vector<float> farthest(guards.size(), 0.0f);
    for (auto _ : state) {
        engine.RunFixedStep();
        // Now and then, how far each guard has gone from where it stood (they walk to and fro).
        if ((++steps & 63) == 0)
            for (std::size_t i = 0; i < guards.size(); ++i)
                farthest[i] =
                    std::max(farthest[i], glm::distance(guards[i]->GetTransform().Position(), start[i]));
    }
    const double simulation = physics.SimulationSeconds();
    physics.SetStepTiming(false);
    if (const std::string problem = play.InPlayProblem(); !problem.empty())
        state.SkipWithError(problem.c_str());
    int moved = 0;
    for (float f : farthest)
        if (f > 0.5f) ++moved;
    state.counters["guards"] = static_cast<double>(guards.size());
    state.counters["moved"] = moved;
    state.counters["bullet_us"] = steps ? simulation / static_cast<double>(steps) * 1e6 : 0;
    state.counters["pairs"] = physics.BroadphasePairCount();
    state.counters["touching"] = physics.TouchingPairCount();
}
BENCHMARK(BM_FixedStepGuards)->Arg(1)->Arg(5)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace
