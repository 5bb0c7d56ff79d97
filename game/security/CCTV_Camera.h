#pragma once
// A surveillance camera: its sweeping view cone is a trigger. When the player steps in, it
// freezes on the player, shows the alert colour, may raise the level alarm and alerts its
// guards; five seconds after the player leaves it calms down and calls them off. Only the
// player's body counts, and only with a clear line from the lens: walls stop the cone.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace engine {
class Collider;
class SpriteRenderer;
class Transform;
class TweenRotation;
}  // namespace engine

class Enemy;

class CCTV_Camera : public engine::Component {
public:
    // Scene values.
    engine::SpriteRenderer* _fovSpriteRenderer = nullptr;       // the visible cone
    engine::TweenRotation* _cameraRotationComponent = nullptr;  // the sweep
    std::vector<Enemy*> _enemiesToAlert;
    float _cameraRotationSpeed = 4;  // seconds per sweep
    engine::Color _normalColor{1, 1, 0, 0.35f};
    engine::Color _enemyDetectedColor{1, 0, 0, 0.5f};
    bool _indenpendentTriggerAlarm = false;                   // a sighting raises the level alarm
    bool _camSightedLoseStatus = true;                        // the alarm may lose the level
    engine::Transform* _sightOrigin = nullptr;                // the lens; none: the cone's parent
    engine::LayerMask _sightMask = engine::LayerMask::All();  // layers that block or carry its sight

    // State.
    bool _playerSighted = false;

    // Engine hooks.
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    // A player hidden on entering is spotted once it comes into the lens's line.
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // UI hook: repeats the set-up.
    void cameraSetup();

    void setPlayerSighted();
    void alertEnemies(bool alertStatus);
    // Scheduled 5 s after the player leaves the cone.
    void setCameraBacktoNormal();

private:
    bool seesPlayer();
};
