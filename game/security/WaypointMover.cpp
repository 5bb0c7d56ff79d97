/*
 * Drives an object along its waypoints by spending a per-frame distance budget. Update takes steps
 * towards the current point, moves the index on when close enough, and stops for good once
 * stopped_ or finished_ is set.
 */
#include "game/security/WaypointMover.h"

#include "engine/core/Context.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void WaypointMover::Update() {
    if (stopped_ || finished_ || waypoints.empty()) return;
    const int count = static_cast<int>(waypoints.size());
    if (currentIndex < 0 || currentIndex >= count) currentIndex = 0;
    engine::Transform& t = GetTransform();
    // At speed 4 and a 0.1 s frame the budget is 0.4: a point 0.3 away uses 0.3, and the remaining
    // 0.1 goes towards the next point.
    float budget = speed * Ctx().time->DeltaTime();
    // A fast mover may pass several close points in one frame; each point costs one pass.
    for (int pass = 0; pass < count && budget > 0; ++pass) {
        engine::Transform* target = waypoints[static_cast<std::size_t>(currentIndex)];
        if (!target) {
            // A null entry ends the route for good, even when looping.
            finished_ = true;
            return;
        }
        const engine::Vec3 position = t.Position();
        const engine::Vec3 to = target->Position() - position;
        const float distance = engine::Magnitude(to);
        if (distance > arriveDistance) {
            const float step = distance < budget ? distance : budget;
            if (faceDirection) {
                // Height is dropped so the object turns without pitching.
                engine::Vec3 flat = to;
                flat.y = 0;
                if (engine::SqrMagnitude(flat) > 1e-8f) t.SetRotation(engine::LookRotation(flat));
            }
            t.SetPosition(position + to * (step / distance));
            budget -= step;
            if (step < distance) return;
        }
        if (currentIndex + 1 < count) {
            currentIndex += 1;
        } else if (loop) {
            currentIndex = 0;
        } else {
            finished_ = true;
            return;
        }
    }
}
