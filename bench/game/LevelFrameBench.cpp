// One frame of a level in play, headless: scene "01" on a selected level, the objective
// dismissed and the guards patrolling; and the heap allocations such a frame makes once the
// level has settled. The allocation count comes from the replaced global operator new below.
//
// CELLBREAK_BENCH_TRAP_ALLOC=1 prints a backtrace of each allocation made in steady state (the
// first few), to find where a frame allocates.

#include "bench/game/LevelInPlay.h"
#include "engine/core/Trace.h"
#include "engine/prefs/Prefs.h"
#include "game/level/SavedProgress.h"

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

using bench::LevelInPlay;

int LevelIndex(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

void BM_LevelFrame(benchmark::State& state) {
    LevelInPlay play(LevelIndex(state));
    if (!play.error.empty()) {
        state.SkipWithError(play.error.c_str());
        return;
    }
    engine::Engine& engine = play.session->Engine();
    for (auto _ : state) engine.Tick();
    if (const std::string problem = play.InPlayProblem(); !problem.empty())
        state.SkipWithError(problem.c_str());
    state.counters["guards"] = static_cast<double>(play.guardList.size());
    state.counters["patrolling"] = play.patrolling;
    state.counters["moved"] = play.GuardsMoved();
}

// Allocations per frame over ten seconds of play after a further ten seconds of warm-up.
// adTimer 1 keeps the level manager's timed-interstitial countdown running and counting down
// (its "time_" log line and its preference rewritten every frame, each a trace record), 0 stops
// it first, as after its interstitial has been requested. trace 0
// plays as the game does, with nothing keeping the trace; trace 1 as a scenario run does, the
// trace streamed to a file with a bounded tail in memory.
void BM_LevelFrameAllocations(benchmark::State& state) {
    LevelInPlay play(LevelIndex(state), state.range(2) != 0);
    if (!play.error.empty()) {
        state.SkipWithError(play.error.c_str());
        return;
    }
    if (state.range(1) == 0) {
        play.manager->isTimerRunning = false;
    } else {
        // The profile's remote timer is 0, which leaves nothing to count down: a long one.
        play.session->Ctx().prefs->SetFloat(SavedProgress::kAdTimer, 3600.0f);
        play.manager->canShowAd = true;
        play.manager->isTimerRunning = true;
    }
    engine::Trace& trace = *play.session->Ctx().trace;
    std::FILE* file = nullptr;
    if (state.range(3) == 0) {
        trace.SetKeepInMemory(false);
    } else {
        file = std::tmpfile();
        trace.SetMemoryLimit(4096);
        trace.SetLineWriter([file](std::string_view line) {
            std::fwrite(line.data(), 1, line.size(), file);
            std::fputc('\n', file);
        });
    }
    engine::Engine& engine = play.session->Engine();
    engine.RunFor(10.0);
    const bool trap = std::getenv("CELLBREAK_BENCH_TRAP_ALLOC") != nullptr;
    void* warm[4];
    backtrace(warm, 4);  // loads the unwinder now, not inside the counted frames
    constexpr int kFrames = 600;
    long long allocations = 0;
    const std::size_t recordsBefore = trace.RecordCount();
    for (auto _ : state) {
        const long long before = g_allocations.load();
        g_trap = trap;
        for (int i = 0; i < kFrames; ++i) engine.Tick();
        g_trap = false;
        allocations += g_allocations.load() - before;
    }
    if (const std::string problem = play.InPlayProblem(); !problem.empty())
        state.SkipWithError(problem.c_str());
    const double frames = static_cast<double>(state.iterations()) * kFrames;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["trace_records_per_frame"] =
        static_cast<double>(trace.RecordCount() - recordsBefore) / frames;
    state.counters["trace_kept"] = static_cast<double>(trace.Records().size());
    state.counters["guards"] = static_cast<double>(play.guardList.size());
    trace.SetLineWriter({});
    if (file) std::fclose(file);
}

// Level 1 (index 0) and the largest level, L15 (index 14).
BENCHMARK(BM_LevelFrame)->Arg(0)->Arg(14)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelFrameAllocations)
    ->ArgsProduct({{0, 14}, {1, 0}, {0, 1}, {0, 1}})
    ->ArgNames({"level", "adTimer", "fromSplash", "trace"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
