#pragma once
// Geometry tests the player's components share.

#include "engine/core/Math.h"

#include <string_view>

namespace engine {
class Physics;
}

class PlayerGeneralFunctions {
public:
    // Whether a guard can be taken down from where the player stands: a line from
    // `lineCastPosition` to `targetPosition` (non-trigger colliders in `layerMaskToApply`) must
    // first hit a collider tagged `targetObjectTag`, and the player must stand behind the
    // target: dot(`enemyForward`, direction from the player to the target) >= `takeDownThreshold`
    // (0.8 keeps the player within about 36.9 degrees of straight behind).
    static bool canTakeDownEnemy(const engine::Physics& physics, engine::LayerMask layerMaskToApply,
                                 std::string_view targetObjectTag, const engine::Vec3& lineCastPosition,
                                 const engine::Vec3& playerPosition, const engine::Vec3& enemyForward,
                                 const engine::Vec3& targetPosition, float takeDownThreshold);
};
