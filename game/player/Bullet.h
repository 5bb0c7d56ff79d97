#pragma once
// A pooled pistol bullet: flies straight along its forward axis, tests the segment it covered
// each fixed step, and on a hit shows the impact for the surface ("Metal", "Wood", "Ground")
// and leaves play. Bullets do no damage.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"

namespace engine {
class LineRenderer;
}

class Bullet : public engine::Component {
public:
    // Scene values.
    float _bulletSpeed = 0;  // units per second
    // Layers the bullet can hit: every layer but "Ignore Raycast" (2) unless the scene says so.
    engine::LayerMask _hitMask{~(1u << 2)};
    engine::LineRenderer* _lineRenderer = nullptr;  // the trail; the object's own when unset

    // State.
    engine::Vec3 _velocityVector{0, 0, 0};
    engine::Vec3 _lastPosition{0, 0, 0};
    engine::Vec3 _currentPosition{0, 0, 0};
    engine::RaycastHit _hit;  // the last hit

    // Engine hooks.
    void OnEnable() override;
    void FixedUpdate() override;
    void OnDisable() override;

private:
    void spawnImpact();
    void setTrail(float z);
};
