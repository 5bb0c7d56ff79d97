#pragma once
// An oriented box collider.

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    // Scene values.
    Vec3 size{1, 1, 1};  // in the object's local space

    WorldShape GetWorldShape() const override;
    LocalShape GetLocalShape() const override { return {center, size, 0}; }
};

}  // namespace engine
