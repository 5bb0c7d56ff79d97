/*
 * Turns the local sphere into a world one: centre transformed, radius times the largest absolute
 * scale, so 0.5 under scale (1, -3, 2) gives 1.5.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>

namespace engine {

WorldShape SphereCollider::GetWorldShape() const {
    const Transform& t = GetTransform();
    const Vec3 scale = glm::abs(t.LossyScale());
    WorldShape s;
    s.kind = WorldShape::Kind::Sphere;
    s.position = t.TransformPoint(center);
    s.rotation = t.Rotation();
    s.radius = std::abs(radius) * std::max(scale.x, std::max(scale.y, scale.z));
    return s;
}

}  // namespace engine
