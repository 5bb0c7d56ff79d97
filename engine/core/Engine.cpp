/*
 * Builds the services, wires them into the context and drives them frame by frame. Tick first
 * turns the clock's reading into real, unscaled and scaled time, then runs the phases, which all
 * read those values. Fixed steps draw on an accumulator of scaled time, so a frame may hold none,
 * one or several. The run loops only repeat Tick and stop once Shutdown has set its flag.
 * Destruction shuts down first, then clears the world and the routines while the services still
 * stand.
 */
#include "engine/core/Engine.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/Audio.h"
#include "engine/core/App.h"
#include "engine/core/Commands.h"
#include "engine/core/Dispatcher.h"
#include "engine/core/Invoker.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Ui.h"

#include <algorithm>

namespace engine {

// Declaration order is construction order; destruction runs in reverse, so the world (and
// with it every component) goes before the services its components use.
struct Engine::Services {
    // Trace, prefs, app, routines and invoker are built from the time or the log, so those two
    // must stay ahead of them.
    Time time;
    Log log;
    Trace trace{time};
    Prefs prefs;
    Random random;
    App app{log};
    Dispatcher dispatcher;
    Commands commands;
    RoutineScheduler routines{time};
    Invoker invoker{time};
    Physics physics;
    Navigation navigation;
    Input input;
    Audio audio;
    AnimationSystem animation;
    Ui ui;
    SceneManager scenes;
    Resources resources;
    World world;

    Services(Context& ctx, const EngineSettings& s)
        : prefs(s.prefsPath, log),
          random(s.seed),
          physics(ctx),
          navigation(ctx),
          input(ctx),
          audio(ctx),
          animation(ctx),
          ui(ctx),
          scenes(ctx),
          resources(ctx),
          world(ctx) {}
};

Engine::Engine(EngineSettings settings) : settings_(std::move(settings)) {
    ctx_.headless = settings_.headless;
    // The services receive the context while its pointers are still null. Their constructors may
    // keep the reference but can't reach another service through it; only headless is already set.
    services_ = std::make_unique<Services>(ctx_, settings_);
    Services& s = *services_;
    ctx_.time = &s.time;
    ctx_.log = &s.log;
    ctx_.trace = &s.trace;
    ctx_.prefs = &s.prefs;
    ctx_.random = &s.random;
    ctx_.app = &s.app;
    ctx_.dispatcher = &s.dispatcher;
    ctx_.commands = &s.commands;
    ctx_.routines = &s.routines;
    ctx_.invoker = &s.invoker;
    ctx_.physics = &s.physics;
    ctx_.navigation = &s.navigation;
    ctx_.input = &s.input;
    ctx_.audio = &s.audio;
    ctx_.animation = &s.animation;
    ctx_.ui = &s.ui;
    ctx_.scenes = &s.scenes;
    ctx_.resources = &s.resources;
    ctx_.world = &s.world;
    clock_ = std::make_unique<VirtualClock>(settings_.frameSeconds);
    // Capturing this is sound because the engine owns the app and can't be copied or moved.
    s.app.pauseHandler_ = [this](bool paused) { SetApplicationPaused(paused); };
}

Engine::~Engine() {
    Shutdown();
    // Components go first, while every service they may touch in OnDestroy still exists.
    services_->world.Clear();
    services_->routines.Clear();
}

void Engine::SetClock(std::unique_ptr<Clock> clock) {
    clock_ = std::move(clock);
    // Start from the new clock's reading, or the next frame would measure the gap between two
    // unrelated clocks.
    lastNow_ = clock_->Now();
}

void Engine::Tick() {
    if (shutDown_) return;
    Services& s = *services_;
    Time& t = s.time;

    const double now = clock_->Now();
    // A clock that steps backwards gives a frame of zero length. Real time takes the whole raw
    // value, while the game's delta is capped, so a long stall doesn't reach the updates as one
    // huge step.
    const double raw = std::max(0.0, now - lastNow_);
    lastNow_ = now;
    const double unscaled = std::min(raw, Time::kMaxDelta);
    ++t.frameCount_;
    t.fixedStepsThisFrame_ = 0;
    t.realtime_ += raw;
    // Relaxed order is enough for a lone number; a reader must not infer from it that other data
    // is up to date.
    t.sharedRealtime_.store(t.realtime_, std::memory_order_relaxed);
    t.unscaledDeltaTime_ = unscaled;
    t.unscaledTime_ += unscaled;
    // A paused application (in the background, or under a full-screen ad) stands still: no
    // scaled time passes, while real time and the platform's clients go on.
    t.deltaTime_ = s.app.paused_ ? 0.0 : unscaled * t.timeScale_;
    t.gameTime_ += t.deltaTime_;

    s.dispatcher.BeginFrame();
    // 1. scene load
    s.scenes.ApplyPending();
    // 2. starts
    s.world.RunStarts();
    // 3. fixed steps
    RunFixedSteps();
    // 4. input
    s.input.BeginFrame();
    // 5. updates
    s.world.RunUpdates();
    // 6. routines, delayed calls, dispatcher
    s.routines.Resume();
    s.invoker.RunDue();
    s.dispatcher.RunBatch();
    // 7. animators (the UI toolkit's tweens advance with them)
    s.animation.Advance(t.DeltaTime());
    s.ui.Update(t.DeltaTime(), t.UnscaledDeltaTime());
    // 8. late updates
    s.world.RunLateUpdates();
    // 9. render, end of frame
    if (render_ && !ctx_.headless) render_();
    // Objects destroyed during the frame go only now, after the last phase that could still be
    // using them.
    s.world.FlushDestroyed();
    // Takes real time, so it goes on while the application is paused.
    s.prefs.Tick(t.realtime_);
}

void Engine::RunFixedSteps() {
    Services& s = *services_;
    Time& t = s.time;
    if (t.timeScale_ <= 0 || s.app.paused_) return;
    t.fixedAccumulator_ += t.deltaTime_;
    // Tolerance keeps a frame of exactly one fixed delta from losing its step to rounding.
    constexpr double kEps = 1e-9;
    // With a fixed delta of 0.02, a frame of 0.05 runs two steps and leaves 0.01 for the next
    // frame. The tolerance can leave the remainder a hair below zero, which the next frame makes
    // up.
    while (t.fixedAccumulator_ + kEps >= t.fixedDeltaTime_) {
        t.fixedAccumulator_ -= t.fixedDeltaTime_;
        RunFixedStep();
    }
}

void Engine::RunFixedStep() {
    Services& s = *services_;
    Time& t = s.time;
    t.fixedTime_ += t.fixedDeltaTime_;
    ++t.fixedStepsThisFrame_;
    // The flag stays up through the contact callbacks, so they count as part of the step like
    // FixedUpdate.
    t.inFixedStep_ = true;
    s.world.RunFixedUpdates();
    s.physics.Step(static_cast<float>(t.fixedDeltaTime_));
    s.physics.DispatchContacts();
    t.inFixedStep_ = false;
}

void Engine::RunFrames(int frames) {
    for (int i = 0; i < frames && !shutDown_; ++i) Tick();
}

void Engine::RunFor(double seconds) {
    // The small margin keeps rounding from adding a frame: 0.05 seconds at 1/60 a frame is three
    // frames, even if their sum falls just short.
    const double end = services_->time.realtime_ + seconds - 1e-9;
    while (services_->time.realtime_ < end && !shutDown_) Tick();
}

bool Engine::RunUntil(const std::function<bool()>& done, double maxSeconds) {
    const double end = services_->time.realtime_ + maxSeconds;
    while (!done()) {
        // The condition is tested before the first frame, so none may run. At the time limit or
        // after shutdown it is asked once more, and that answer is returned.
        if (services_->time.realtime_ >= end || shutDown_) return done();
        Tick();
    }
    return true;
}

void Engine::SetApplicationPaused(bool paused) {
    Services& s = *services_;
    if (s.app.paused_ == paused) return;
    // The state changes before the hooks run, so they see the new one. Saving comes after them, so
    // that what they store on pause is written too.
    s.app.paused_ = paused;
    s.world.RunApplicationPause(paused);
    if (paused) s.prefs.Save();
}

void Engine::Shutdown() {
    if (shutDown_) return;
    // Set first, so a quit hook that calls Shutdown again returns at once. A frame under way still
    // finishes, since Tick tests the flag only at its start.
    shutDown_ = true;
    services_->world.RunApplicationQuit();
    if (services_->prefs.Dirty()) services_->prefs.Save();
}

}  // namespace engine
