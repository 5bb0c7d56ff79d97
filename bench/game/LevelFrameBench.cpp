// One frame of a level in play, headless: scene "01" on a selected level, the objective
// dismissed and the guards patrolling; and the heap allocations such a frame makes once the
// level has settled. The allocation count comes from the replaced global operator new below.
//
// CELLBREAK_BENCH_TRAP_ALLOC=1 prints a backtrace of each allocation made in steady state (the
// first few), to find where a frame allocates.

#include "content/GameSession.h"

#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scenes.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "game/level/Gamemanager.h"
#include "game/security/Enemy.h"

#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<long long> g_allocations{0};
std::atomic<bool> g_trap{false};
std::atomic<int> g_trapped{0};

void NoteAllocation(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (!g_trap.load(std::memory_order_relaxed)) return;
    if (g_trapped.fetch_add(1) >= 8) return;
    // backtrace_symbols_fd writes straight to the descriptor without allocating.
    void* frames[48];
    const int n = backtrace(frames, 48);
    std::fprintf(stderr, "--- allocation of %zu bytes in steady state\n", size);
    backtrace_symbols_fd(frames, n, 2);
}

void* Allocate(std::size_t size) {
    NoteAllocation(size);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    NoteAllocation(size);
    const auto a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    NoteAllocation(size);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    NoteAllocation(size);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

// Both ad networks fill and close their ads on their own; remote "AdTimer" 0 keeps the timed
// interstitial off, so the level stays in play for the whole run.
nlohmann::json Profile(int level) {
    nlohmann::json profile = nlohmann::json::parse(R"({
      "device": {"memory_mb": 4096, "reachable": true, "internet": true, "debug_build": false, "android_sdk": 30},
      "remote": {"fetch": "success", "latency_s": 0.5, "values": {"allads": "true", "AdTimer": "0", "SplashAd": "false"}},
      "networks": {"admob": {"fill": 1.0, "load_latency_s": 0.5, "auto_close_s": 2.0},
                   "max": {"fill": 1.0, "load_latency_s": 0.5, "auto_close_s": 2.0}}
    })");
    profile["prefs"] = {{"SelectedLevel", level}};
    return profile;
}

// A level in play: scene "01" started on `level`, the objective dismissed and `settle` seconds
// played so that every guard is on its patrol or at its post. `throughMenu` starts from the
// splash instead, so the monetization layer is up (Firebase, both networks, banners) and the
// level is loaded from the main menu the way the game does it.
class LevelInPlay {
public:
    explicit LevelInPlay(int level, bool throughMenu = false, double settle = 5.0) {
        session = std::make_unique<cellbreak::GameSession>(Profile(level));
        if (!session->Ok()) {
            error = "profile: " + session->Errors().front();
            return;
        }
        engine::Engine& engine = session->Engine();
        engine::Context& ctx = session->Ctx();
        if (throughMenu) {
            session->Start("Splash");
            if (!engine.RunUntil([&] { return ctx.scenes->ActiveSceneName() == "MainMenu"; }, 15.0)) {
                error = "the main menu never came up";
                return;
            }
            engine.RunFor(2.0);
            ctx.scenes->LoadSceneAsync("01");
        } else {
            session->Start("01");
        }
        const bool dialog = engine.RunUntil(
            [&] {
                const engine::GameObject* ok = ctx.world->Find("Canvas/ObjectiveDialog/OKButton");
                return ok && ok->ActiveInHierarchy();
            },
            10.0);
        if (!dialog) {
            error = "the objective dialog never came up";
            return;
        }
        const std::string clicked = engine::Ui::ClickButton(*ctx.world, "Canvas/ObjectiveDialog/OKButton");
        if (!clicked.empty()) {
            error = clicked;
            return;
        }
        engine.RunFor(settle);
        manager = Gamemanager::_gameManagerInstance.Get();
        if (!manager) {
            error = "no level manager";
            return;
        }
        // A long benchmark run plays far past the level's own time limit.
        manager->_timer = 1e6f;
        guardList = ctx.world->FindObjectsOfType<Enemy>();
        for (Enemy* guard : guardList) {
            if (guard->_enemyMovementType == EnemyMovement::Patrolling) ++patrolling;
            start.push_back(guard->GetTransform().Position());
        }
        error = InPlayProblem();
    }

    // Guards that have walked more than half a metre since the set-up.
    int GuardsMoved() const {
        int moved = 0;
        for (std::size_t i = 0; i < guardList.size(); ++i)
            if (glm::distance(guardList[i]->GetTransform().Position(), start[i]) > 0.5f) ++moved;
        return moved;
    }

    // Empty while the level is still undecided and no alarm is up.
    std::string InPlayProblem() const {
        if (!manager || manager != Gamemanager::_gameManagerInstance.Get()) return "the level manager is gone";
        if (manager->_gameDecision) return "the level was decided";
        if (Gamemanager::_alarmStatus) return "the alarm went up";
        return {};
    }

    std::unique_ptr<cellbreak::GameSession> session;
    Gamemanager* manager = nullptr;
    std::vector<Enemy*> guardList;
    std::vector<engine::Vec3> start;
    int patrolling = 0;
    std::string error;
};

int LevelIndex(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

void BM_LevelFrame(benchmark::State& state) {
    LevelInPlay play(LevelIndex(state));
    if (!play.error.empty()) {
        state.SkipWithError(play.error.c_str());
        return;
    }
    engine::Engine& engine = play.session->Engine();
    for (auto _ : state) engine.Tick();
    if (const std::string problem = play.InPlayProblem(); !problem.empty()) state.SkipWithError(problem.c_str());
    state.counters["guards"] = static_cast<double>(play.guardList.size());
    state.counters["patrolling"] = play.patrolling;
    state.counters["moved"] = play.GuardsMoved();
}

// Allocations per frame over ten seconds of play after a further ten seconds of warm-up. The
// second argument 0 stops the level manager's timed-interstitial countdown first, as after its
// interstitial has been requested: that countdown writes a "time_" log line every frame, which
// the session's trace tap records as a JSON record, so this separates that line's share.
void BM_LevelFrameAllocations(benchmark::State& state) {
    LevelInPlay play(LevelIndex(state), state.range(2) != 0);
    if (!play.error.empty()) {
        state.SkipWithError(play.error.c_str());
        return;
    }
    if (state.range(1) == 0) play.manager->isTimerRunning = false;
    engine::Engine& engine = play.session->Engine();
    engine.RunFor(10.0);
    const bool trap = std::getenv("CELLBREAK_BENCH_TRAP_ALLOC") != nullptr;
    void* warm[4];
    backtrace(warm, 4);  // loads the unwinder now, not inside the counted frames
    constexpr int kFrames = 600;
    long long allocations = 0;
    const std::size_t recordsBefore = play.session->Ctx().trace->Records().size();
    for (auto _ : state) {
        const long long before = g_allocations.load();
        g_trap = trap;
        for (int i = 0; i < kFrames; ++i) engine.Tick();
        g_trap = false;
        allocations += g_allocations.load() - before;
    }
    if (const std::string problem = play.InPlayProblem(); !problem.empty()) state.SkipWithError(problem.c_str());
    const double frames = static_cast<double>(state.iterations()) * kFrames;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    // The session keeps its trace in memory; records added per frame are memory it never frees.
    state.counters["trace_records_per_frame"] =
        static_cast<double>(play.session->Ctx().trace->Records().size() - recordsBefore) / frames;
    state.counters["guards"] = static_cast<double>(play.guardList.size());
}

// Level 1 (index 0) and the largest level, L15 (index 14).
BENCHMARK(BM_LevelFrame)->Arg(0)->Arg(14)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelFrameAllocations)
    ->ArgsProduct({{0, 14}, {1, 0}, {0, 1}})
    ->ArgNames({"level", "adTimer", "fromSplash"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
