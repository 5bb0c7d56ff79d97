/*
 * Places the box in world space: the transform moves and turns it, and scale goes into the
 * extents.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>

namespace engine {

WorldShape BoxCollider::GetWorldShape() const {
    const Transform& t = GetTransform();
    WorldShape s;
    s.kind = WorldShape::Kind::Box;
    s.position = t.TransformPoint(center);
    s.rotation = t.Rotation();
    // Mirroring scales still give positive extents: size 2 at scale -3 gives 3.
    s.halfExtents = glm::abs(size * t.LossyScale()) * 0.5f;
    return s;
}

}  // namespace engine
