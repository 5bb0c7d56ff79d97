/*
 * Runs coroutines from one list kept in start order. Start steps a new routine at once, and Resume
 * later steps those whose wait has ended. After every step the routine's wait is armed from the
 * frame clock, or its coroutine is destroyed if it finished or was stopped. Stopped entries stay
 * in the list until Compact, because steps in progress refer to entries by index.
 */
#include "engine/core/RoutineScheduler.h"

#include "engine/core/Component.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

namespace {
constexpr double kTimeEpsilon = 1e-6;
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    const std::uint64_t id = nextId_++;
    Entry e{id, owner, {}, h, time_.FrameCount(), 0, false, false};
    if (owner) e.ownerLife = owner->LifeToken();
    entries_.push_back(std::move(e));
    // A raised depth keeps a nested Resume from compacting the list, which would shift the index
    // Step holds.
    ++depth_;
    Step(entries_.size() - 1);
    --depth_;
    return {id};
}

void RoutineScheduler::Step(std::size_t index) {
    Routine::Handle h = entries_[index].handle;
    entries_[index].running = true;
    h.resume();
    // The vector may have grown while the routine ran; index again.
    Entry& e = entries_[index];
    e.running = false;
    // A routine stopped during its own run was only flagged, since a coroutine can be destroyed
    // only while suspended; it is freed here.
    if (h.done() || e.stopped) {
        h.destroy();
        e.handle = nullptr;
        e.stopped = true;
        return;
    }
    Arm(e);
}

void RoutineScheduler::Arm(Entry& e) {
    const WaitRequest& w = e.handle.promise().wait;
    e.waitFrame = time_.FrameCount();
    if (w.kind == WaitKind::Scaled) e.waitUntil = time_.GameTimeExact() + w.seconds;
    if (w.kind == WaitKind::Realtime) e.waitUntil = time_.RealtimeExact() + w.seconds;
}

bool RoutineScheduler::Ready(Entry& e) const {
    // A wait armed in frame 10 is first tested in frame 11, so a routine steps at most once per
    // frame even with a zero wait.
    if (time_.FrameCount() <= e.waitFrame) return false;
    WaitRequest& w = e.handle.promise().wait;
    switch (w.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame: return true;
        // The tolerance absorbs rounding in summed frame times: 0.9999999 already meets a target
        // of 1.0.
        case WaitKind::Scaled: return time_.GameTimeExact() + kTimeEpsilon >= e.waitUntil;
        case WaitKind::Realtime: return time_.RealtimeExact() + kTimeEpsilon >= e.waitUntil;
        case WaitKind::Until: return !w.condition || w.condition();
        case WaitKind::While: return !w.condition || !w.condition();
        case WaitKind::Routine: return !IsRunning(w.other);
    }
    return true;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (Entry& e : entries_) {
        if (e.id != handle.id || e.stopped) continue;
        e.stopped = true;
        if (!e.running && e.handle) {
            e.handle.destroy();
            e.handle = nullptr;
        }
    }
}

void RoutineScheduler::StopAll(const Component* owner) {
    for (Entry& e : entries_) {
        // A null owner matches nothing, so engine routines are left alone.
        if (e.owner != owner || e.stopped || !owner) continue;
        e.stopped = true;
        if (!e.running && e.handle) {
            e.handle.destroy();
            e.handle = nullptr;
        }
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (!handle.Valid()) return false;
    for (const Entry& e : entries_)
        if (e.id == handle.id) return !e.stopped;
    return false;
}

int RoutineScheduler::RunningCount() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

void RoutineScheduler::Resume() {
    ++depth_;
    // Routines started during this pass lie beyond n; they have already run up to their first
    // wait.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        if (e.stopped || e.running) continue;
        // The owner test comes first because an ownerless entry has an empty weak_ptr, which
        // always counts as expired.
        if (e.owner && e.ownerLife.expired()) {
            e.stopped = true;
            e.handle.destroy();
            e.handle = nullptr;
            continue;
        }
        if (Ready(e)) Step(i);
    }
    --depth_;
    if (depth_ == 0) Compact();
}

void RoutineScheduler::Compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.stopped && !e.running && !e.handle; });
}

void RoutineScheduler::Clear() {
    for (Entry& e : entries_)
        if (e.handle && !e.running) e.handle.destroy();
    entries_.clear();
}

}  // namespace engine
