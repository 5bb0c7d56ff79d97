#pragma once
// A sphere collider. Under a non-uniform scale the radius follows the largest axis.

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    // Scene values.
    float radius = 0.5f;

    WorldShape GetWorldShape() const override;
    LocalShape GetLocalShape() const override { return {center, {radius, 0, 0}, 0}; }
};

}  // namespace engine
