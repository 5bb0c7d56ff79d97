#pragma once
// Resumable routines on C++20 coroutines. A routine is a function returning `Routine` that
// suspends with `co_await` on one of the waits below; the RoutineScheduler resumes it in the
// routine phase of a frame once the wait is met, never in the frame the wait began.
//
//   Routine Gamemanager::PlayAudioAfterDelay(AudioClip* clip) {
//       co_await WaitForSecondsRealtime{0.2f};
//       audioSource->PlayOneShot(clip);
//   }
//   StartCoroutine(PlayAudioAfterDelay(objClip));
//
// A routine must not capture anything that dies before it ends: write routines as member
// functions or take arguments by value, never as capturing lambdas.
//
// GCC 12 destroys a temporary in a co_await operand twice. A condition wait whose lambda
// captures anything that owns memory must therefore be named first:
//   engine::WaitUntil ready{[this, name] { return Loaded(name); }};
//   co_await ready;
// A lambda capturing only `this` or nothing may be written in place.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

namespace engine {

// Identifies a started routine; stays valid (and reads as not running) after it ends.
struct RoutineHandle {
    std::uint64_t id = 0;
    bool Valid() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// Waits. Scaled waits count scaled game time and stand still at a time scale of 0.
struct WaitForSeconds { float seconds; };
struct WaitForSecondsRealtime { float seconds; };
struct WaitUntil { std::function<bool()> condition; };
struct WaitWhile { std::function<bool()> condition; };
struct NextFrame {};
// Waiting on a RoutineHandle resumes once that routine has ended or was stopped.

enum class WaitKind { None, NextFrame, Scaled, Realtime, Until, While, Routine };

struct WaitRequest {
    WaitKind kind = WaitKind::None;
    double seconds = 0;  // Scaled / Realtime: duration
    std::function<bool()> condition;
    RoutineHandle other;
};

class Routine {
public:
    struct promise_type {
        WaitRequest wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        struct Awaiter {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        Awaiter Set(WaitRequest request) {
            wait = std::move(request);
            return {};
        }
        Awaiter await_transform(WaitForSeconds w) { return Set({WaitKind::Scaled, w.seconds, {}, {}}); }
        Awaiter await_transform(WaitForSecondsRealtime w) { return Set({WaitKind::Realtime, w.seconds, {}, {}}); }
        Awaiter await_transform(WaitUntil w) { return Set({WaitKind::Until, 0, std::move(w.condition), {}}); }
        Awaiter await_transform(WaitWhile w) { return Set({WaitKind::While, 0, std::move(w.condition), {}}); }
        Awaiter await_transform(NextFrame) { return Set({WaitKind::NextFrame, 0, {}, {}}); }
        Awaiter await_transform(RoutineHandle h) { return Set({WaitKind::Routine, 0, {}, h}); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = o.handle_;
            o.handle_ = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine over to the scheduler.
    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_ = nullptr;
};

}  // namespace engine
