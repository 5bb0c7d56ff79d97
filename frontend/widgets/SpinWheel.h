#pragma once
// A spin wheel of N equal sectors, built by the component that owns it. A run turns the wheel's
// object at full speed for a random time within the run settings, slows it to a stop, and hands
// the sector under the pointer (1 to N) to every result handler. A run is a resumable routine
// the owner starts with its own StartCoroutine.

#include "engine/core/Routine.h"

#include <functional>
#include <vector>

namespace engine {
class GameObject;
}

namespace cellbreak {

struct SpinWheelSettings {
    float speed = 20;       // degrees per 1/60 s at full speed
    float minDuration = 2;  // seconds at full speed, drawn from this range
    float maxDuration = 4;
    float slowDownTime = 1;  // seconds from full speed to a stop
};

class SpinWheel {
public:
    explicit SpinWheel(int sectors, SpinWheelSettings settings = {});

    int Sectors() const { return sectors_; }
    float SectorAngle() const { return 360.0f / static_cast<float>(sectors_); }
    const SpinWheelSettings& Settings() const { return settings_; }
    void SetSettings(const SpinWheelSettings& settings) { settings_ = settings; }

    // The scene object the wheel turns (about its local z axis).
    void SetWheelObject(engine::GameObject& object);
    void AddResultHandler(std::function<void(int)> handler) { handlers_.push_back(std::move(handler)); }

    // A new run; a run asked for while one is turning, or without a wheel object, ends at once.
    engine::Routine NewRun();
    bool IsRunning() const { return running_; }
    // The owner's object was deactivated, which drops a turning run: the wheel may run again.
    void RunDropped() { running_ = false; }

    // The sector (1 to N) under the pointer at a wheel angle in degrees.
    int SectorAt(float angleDegrees) const;

private:
    int sectors_;
    SpinWheelSettings settings_;
    engine::GameObject* object_ = nullptr;
    std::vector<std::function<void(int)>> handlers_;
    bool running_ = false;
};

}  // namespace cellbreak
