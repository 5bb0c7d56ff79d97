#pragma once
// Runs the started routines: resumes each whose wait is met, once per frame, in start order.

#include "engine/core/Routine.h"

#include <memory>
#include <vector>

namespace engine {

class Component;
struct Life;
class Time;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Runs the routine at once up to its first wait; the owner may be null (an engine routine).
    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component* owner);
    bool IsRunning(RoutineHandle handle) const;
    int RunningCount() const;

    // The routine phase of a frame: resumes routines whose waits are met.
    void Resume();
    // Drops every routine (engine shutdown).
    void Clear();

private:
    struct Entry {
        std::uint64_t id;
        Component* owner;
        std::weak_ptr<Life> ownerLife;
        Routine::Handle handle;
        long long waitFrame;   // frame in which the current wait began
        double waitUntil;      // Scaled / Realtime target time
        bool stopped;
        bool running;          // being resumed now; destroyed once it suspends
    };
    void Arm(Entry& e);
    bool Ready(Entry& e) const;
    void Step(std::size_t index);
    void Compact();

    const Time& time_;
    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
    int depth_ = 0;
};

}  // namespace engine
