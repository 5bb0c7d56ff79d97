#pragma once
// Moves its object along a route of points at a steady speed, turning to face where it goes.
// After the last point it starts again at the first when looping, else it stays there.
// Stop() halts it where it is, for good.

#include "engine/core/Component.h"

#include <vector>

namespace engine {
class Transform;
}

class WaypointMover : public engine::Component {
public:
    // Scene values.
    std::vector<engine::Transform*> waypoints;
    float speed = 4;  // units per second (scaled time)
    float arriveDistance = 0.05f;
    bool loop = true;
    bool faceDirection = true;  // turns the object's forward along its way

    // State.
    int currentIndex = 0;  // the point it is heading for
    bool Stopped() const { return stopped_; }
    // True once a route without looping has been driven to its end.
    bool Finished() const { return finished_; }

    // Halts where it is; nothing moves it again.
    void Stop() { stopped_ = true; }

    // Engine hooks.
    void Update() override;

private:
    bool stopped_ = false;
    bool finished_ = false;
};
