#pragma once
// The result of a path query: the corners to walk through, the first being the start.
// Keep one per agent and reuse it; a query overwrites the corners without reallocating.

#include "engine/core/Math.h"

#include <vector>

namespace engine {

enum class NavMeshPathStatus {
    PathComplete,  // reaches the destination
    PathPartial,   // ends at the reachable point nearest to the destination
    PathInvalid,   // no path (a point off the mesh, or no mesh)
};

class NavMeshPath {
public:
    std::vector<Vec3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

    int CornerCount() const { return static_cast<int>(corners.size()); }
    void ClearCorners() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
};

// The nearest point of the mesh found by a sample.
struct NavMeshHit {
    Vec3 position{0, 0, 0};
    float distance = 0;
    bool hit = false;
};

}  // namespace engine
