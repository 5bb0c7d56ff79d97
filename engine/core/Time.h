#pragma once
// Frame time. Scaled values follow the global time scale; unscaled and real-time values do
// not. Inside FixedUpdate, DeltaTime() reads the fixed delta.

#include <atomic>
#include <cstdint>

namespace engine {

class Time {
public:
    // Scaled.
    float GameTime() const { return static_cast<float>(gameTime_); }
    double GameTimeExact() const { return gameTime_; }
    float DeltaTime() const { return static_cast<float>(inFixedStep_ ? fixedDeltaTime_ : deltaTime_); }
    float FixedTime() const { return static_cast<float>(fixedTime_); }
    float FixedDeltaTime() const { return static_cast<float>(fixedDeltaTime_); }
    void SetFixedDeltaTime(double seconds) { fixedDeltaTime_ = seconds > 0 ? seconds : fixedDeltaTime_; }
    float TimeScale() const { return static_cast<float>(timeScale_); }
    // Negative scales are treated as 0.
    void SetTimeScale(float scale) { timeScale_ = scale > 0 ? scale : 0.0; }

    // Unscaled.
    float UnscaledTime() const { return static_cast<float>(unscaledTime_); }
    float UnscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }
    float RealtimeSinceStartup() const { return static_cast<float>(realtime_); }
    double RealtimeExact() const { return realtime_; }
    // The same, readable from any thread: the trace stamps records that a completion thread
    // makes while the main thread advances the clock.
    double RealtimeShared() const { return sharedRealtime_.load(std::memory_order_relaxed); }
    long long FrameCount() const { return frameCount_; }
    // Fixed steps the current frame has run so far.
    int FixedStepsThisFrame() const { return fixedStepsThisFrame_; }
    bool InFixedStep() const { return inFixedStep_; }

    // Longest frame delta counted; a stall never runs an unbounded catch-up.
    static constexpr double kMaxDelta = 1.0 / 3.0;

private:
    friend class Engine;
    double gameTime_ = 0;
    double deltaTime_ = 0;
    double fixedTime_ = 0;
    double fixedDeltaTime_ = 0.02;
    double fixedAccumulator_ = 0;
    double timeScale_ = 1;
    double unscaledTime_ = 0;
    double unscaledDeltaTime_ = 0;
    double realtime_ = 0;
    std::atomic<double> sharedRealtime_{0};  // realtime_, published by the frame start
    long long frameCount_ = 0;
    int fixedStepsThisFrame_ = 0;
    bool inFixedStep_ = false;
};

// Source of real time: a virtual clock headless, the wall clock on the desktop.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the clock started; called once per frame.
    virtual double Now() = 0;
};

// Advances a fixed frame time per call, so headless runs repeat to the bit.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(double frameSeconds = 1.0 / 60.0) : frame_(frameSeconds) {}
    // Every frame, the first included, is one frame time long.
    double Now() override { return static_cast<double>(++ticks_) * frame_; }
    double FrameSeconds() const { return frame_; }

private:
    double frame_;
    std::uint64_t ticks_ = 0;
};

class WallClock : public Clock {
public:
    WallClock();
    double Now() override;

private:
    std::int64_t startNs_;
};

}  // namespace engine
