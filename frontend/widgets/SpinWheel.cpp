/*
 * Turns an object frame by frame and reports the sector where it stops. NewRun draws the
 * full-speed time once, adds up the angle from frame times and passes the final angle through
 * SectorAt to the handlers.
 */
#include "frontend/widgets/SpinWheel.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace cellbreak {

// At least one sector is kept, so SectorAngle never divides by zero.
SpinWheel::SpinWheel(int sectors, SpinWheelSettings settings)
    : sectors_(std::max(sectors, 1)), settings_(settings) {}

void SpinWheel::SetWheelObject(engine::GameObject& object) { object_ = &object; }

int SpinWheel::SectorAt(float angleDegrees) const {
    // Wraps negative angles into one turn: with 8 sectors, -90 becomes 270, and 270 / 45 = 6 gives
    // sector 7.
    const float a = std::fmod(std::fmod(angleDegrees, 360.0f) + 360.0f, 360.0f);
    return std::min(static_cast<int>(a / SectorAngle()), sectors_ - 1) + 1;
}

engine::Routine SpinWheel::NewRun() {
    if (running_ || !object_) co_return;
    running_ = true;
    engine::Context& ctx = object_->Ctx();
    engine::Transform& wheel = object_->GetTransform();
    const float fullSpeed = settings_.speed * 60.0f;  // degrees per second
    const float runTime = ctx.random->Range(settings_.minDuration, settings_.maxDuration);
    float angle = wheel.LocalEulerAngles().z;
    float elapsed = 0;
    const float total = runTime + settings_.slowDownTime;
    while (elapsed < total) {
        co_await engine::NextFrame{};
        const float dt = ctx.time->DeltaTime();
        elapsed += dt;
        // Full speed for the run, then a straight fall to zero over the slowing time.
        const float slowing =
            elapsed <= runTime
                ? 1.0f
                : std::max(0.0f, 1.0f - (elapsed - runTime) / std::max(settings_.slowDownTime, 1e-3f));
        angle = std::fmod(angle + fullSpeed * slowing * dt, 360.0f);
        wheel.SetLocalEulerAngles({0, 0, angle});
    }
    // Cleared before the handlers are called, so a handler already sees the wheel as stopped.
    running_ = false;
    const int sector = SectorAt(angle);
    for (const auto& handler : handlers_)
        if (handler) handler(sector);
}

}  // namespace cellbreak
