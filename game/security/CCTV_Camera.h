#pragma once
// A surveillance camera: its sweeping view cone is a trigger. When the player steps in, it
// freezes on the player, shows the alert colour, may raise the level alarm and alerts its
// guards; five seconds after the player leaves it calms down and calls them off. There is no
// line-of-sight test: the cone is the camera's sight.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace engine {
class Collider;
class SpriteRenderer;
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
    bool _indenpendentTriggerAlarm = false;  // a sighting raises the level alarm
    bool _camSightedLoseStatus = true;       // the alarm may lose the level

    // State.
    bool _playerSighted = false;

    // Engine hooks.
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // UI hook: repeats the set-up.
    void cameraSetup();

    void setPlayerSighted();
    void alertEnemies(bool alertStatus);
    // Scheduled 5 s after the player leaves the cone.
    void setCameraBacktoNormal();
};
