#pragma once
// A capsule collider: a cylinder with a hemisphere at each end, along one local axis.
// `height` is the whole length including the caps; a height below twice the radius gives a
// sphere.

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    // Scene values.
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // 0 = X, 1 = Y, 2 = Z

    WorldShape GetWorldShape() const override;
    LocalShape GetLocalShape() const override { return {center, {radius, height, 0}, direction}; }
};

}  // namespace engine
