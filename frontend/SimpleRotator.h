#pragma once
// Spins its object about its own axes: `direction` times `rotationSpeed` degrees per second of
// game time.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class SimpleRotator : public engine::Component {
public:
    // Scene values.
    float rotationSpeed = 10;
    engine::Vec3 direction{0, 0, 0};

    void Update() override;
};
