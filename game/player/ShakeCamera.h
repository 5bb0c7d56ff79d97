#pragma once
// Trembles the camera around its rest position by smooth noise; the input handler sets the
// strength (`positionShakeSpeed`) every fixed step.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/player/SmoothRandom.h"

#include <optional>

class ShakeCamera : public engine::Component {
public:
    // Scene values.
    float positionShakeSpeed = 0.1f;
    engine::Vec3 positionShakeRange{0.1f, 0.1f, 0.1f};

    // State: the camera's local rest position, captured after creation.
    engine::Vec3 position{0, 0, 0};
    // The noise, made after creation from the run's seed: runs with other seeds shake
    // otherwise, runs with the same seed alike.
    std::optional<FractalNoise> _noise;

    // Engine hooks.
    void Start() override;
    void Update() override;
};
