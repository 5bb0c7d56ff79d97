#pragma once
// The engine: owns the services and runs frames in this order.
//
//   1. Apply a pending scene load (old scene objects destroyed, persistent ones kept; the new
//      scene built; Awake and OnEnable for each new object).
//   2. Start for every enabled component that has not started.
//   3. Fixed steps while the accumulator of scaled time holds a whole fixed delta: every
//      FixedUpdate, the physics step, then trigger and collision callbacks. None at scale 0.
//   4. Input sampled.
//   5. Every Update.
//   6. Routines resume, then due delayed calls, then the dispatcher's batch.
//   7. Animators advance (state machines, events, state hooks, IK pass).
//   8. Every LateUpdate.
//   9. Render (desktop only); end of frame: deferred destruction.

#include "engine/core/Context.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Clock;
class LogSink;

struct EngineSettings {
    bool headless = true;
    double frameSeconds = 1.0 / 60.0;  // headless virtual frame time
    std::uint64_t seed = 1;
    std::string prefsPath = ":memory:";
};

class Engine {
public:
    explicit Engine(EngineSettings settings = {});
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    Context& Ctx() { return ctx_; }
    const EngineSettings& Settings() const { return settings_; }

    // Runs one frame.
    void Tick();
    void RunFrames(int frames);
    // Runs whole frames until `seconds` of real time have passed.
    void RunFor(double seconds);
    // Runs frames until `done` holds or `maxSeconds` of real time pass; returns whether it held.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds);

    // One fixed step now, outside the frame loop (benchmarks and tools): every FixedUpdate, the
    // physics step and its contact callbacks, with the fixed clock advanced by one step.
    void RunFixedStep();

    // Application focus: pause and resume hooks; the store is saved on pause. While paused no
    // scaled time passes (no fixed steps, scaled waits and delayed calls stand still), as a
    // phone runs no game frames in the background; real time goes on.
    void SetApplicationPaused(bool paused);
    // Quit: OnApplicationQuit hooks and a final save.
    void Shutdown();

    // Desktop rendering hook, called in phase 9.
    void SetRenderHook(std::function<void()> render) { render_ = std::move(render); }
    // Replaces the clock (the desktop passes a wall clock).
    void SetClock(std::unique_ptr<Clock> clock);

private:
    void RunFixedSteps();

    EngineSettings settings_;
    Context ctx_;
    struct Services;
    std::unique_ptr<Services> services_;
    std::unique_ptr<Clock> clock_;
    std::function<void()> render_;
    bool firstFrame_ = true;
    double lastNow_ = 0;
    bool shutDown_ = false;
};

}  // namespace engine
