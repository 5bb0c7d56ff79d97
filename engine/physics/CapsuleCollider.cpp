/*
 * Places the capsule in world space, folding the transform's scale into its radius and segment.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>

namespace engine {

WorldShape CapsuleCollider::GetWorldShape() const {
    const Transform& t = GetTransform();
    const Vec3 scale = glm::abs(t.LossyScale());
    const int axis = std::clamp(direction, 0, 2);
    const float along = scale[axis];
    // A capsule stays round, so the larger of the two cross scales sets the radius.
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    WorldShape s;
    s.kind = WorldShape::Kind::Capsule;
    s.position = t.TransformPoint(center);
    s.rotation = t.Rotation();
    s.axis = axis;
    s.radius = std::abs(radius) * across;
    // Height 2 and radius 0.5 leave 0.5; a shorter height clamps to 0, a sphere.
    s.halfSegment = std::max(0.0f, std::abs(height) * along * 0.5f - s.radius);
    return s;
}

}  // namespace engine
