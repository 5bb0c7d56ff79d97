#pragma once
// A police car drives its route with a view cone of its own. The first time the player steps
// into the cone the car stops for good, may raise the alarm (which never loses the level), and
// drops its hidden guards, already alerted, at the deployment point nearest to the player.
// The cone is a trigger collider on a child; the car's kinematic body brings its contacts here.
// Only the player's body counts, and only with a clear line from the car's eye.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace engine {
class Animator;
class Collider;
class GameObject;
class SpriteRenderer;
class Transform;
class TweenRotation;
}  // namespace engine

class WaypointMover;

class PoliceCar : public engine::Component {
public:
    // Scene values.
    bool _canTriggerAlarm = false;
    engine::Color _enemySightedColor{1, 0, 0, 0.5f};
    std::vector<engine::GameObject*> _enemyReference;       // guards it carries, inactive until deployed
    std::vector<engine::Transform*> _instantiationPoints;   // deployment points
    engine::SpriteRenderer* _localRenderer = nullptr;       // the visible cone
    engine::TweenRotation* _localTweenReference = nullptr;  // a rotating part (the light bar)
    engine::Animator* _localAnimationComponent = nullptr;   // an animation of the car
    engine::Transform* _sightOrigin = nullptr;              // where it looks from; none: 1.2 above its origin
    engine::LayerMask _sightMask = engine::LayerMask::All();  // layers that block or carry its sight

    // State.
    WaypointMover* _localMovementReference = nullptr;  // fetched from the car's own object
    bool _localEnemySighted = false;
    engine::Transform* _playerTransform = nullptr;

    // Engine hooks.
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    // A player hidden on entering is spotted once it comes into the car's line.
    void OnTriggerStay(engine::Collider& other) override;

    // Places, detaches, alerts and activates the carried guards.
    void setGuards();

private:
    bool seesPlayer();
};
