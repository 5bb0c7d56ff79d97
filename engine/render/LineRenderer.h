#pragma once
// A polyline as data (bullet trails): points in local space unless useWorldSpace.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace engine {

class LineRenderer : public Component {
public:
    // Scene values.
    bool useWorldSpace = false;
    float startWidth = 0.05f;
    float endWidth = 0.05f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 1};

    // Points.
    int PositionCount() const { return static_cast<int>(positions_.size()); }
    // Resizing keeps existing points; new ones are at the origin.
    void SetPositionCount(int count);
    // Out-of-range indexes are ignored (read as the origin).
    void SetPosition(int index, const Vec3& position);
    Vec3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vec3>& positions) { positions_ = positions; }
    const std::vector<Vec3>& Positions() const { return positions_; }

private:
    std::vector<Vec3> positions_{Vec3{0, 0, 0}, Vec3{0, 0, 1}};
};

}  // namespace engine
