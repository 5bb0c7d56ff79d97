#pragma once
// The gameplay camera rig: the root follows the player and turns left and right, its first
// child (the pivot) tilts, and the camera sits below the pivot. It runs in the late frame pass,
// after all other per-frame work, and does not turn while the game is paused.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/player/InputMode.h"

namespace engine {
class Transform;
}

class Camera_Follow : public engine::Component {
public:
    // Scene values.
    InputMode _inputMode = InputMode::Mobile;  // Mobile reads the touch field, Desktop the mouse
    bool _inverted = false;                    // inverts the tilt
    engine::Transform* _target = nullptr;      // what the rig follows
    float _moveSpeed = 0;                      // follow rate
    float _turnSpeed = 0;                      // degrees per unit of look input
    float _turnSmoothing = 0;                  // seconds; 0 turns without smoothing
    float _tiltMax = 0;                        // degrees up
    float _tiltMin = 0;                        // degrees down; the tilt stays in [-_tiltMin, _tiltMax]

    // State.
    engine::Transform* _camTransform = nullptr;  // the camera found among the children
    engine::Transform* _pivot = nullptr;         // the first child
    float lookAngle = 0;                         // accumulated turn, degrees
    float _tiltAngle = 0;                        // accumulated tilt, degrees
    float _offsetX = 0;                          // extra look input, decaying to 0
    float _offsetY = 0;
    float _smoothX = 0;
    float _smoothY = 0;
    float _smoothXvelocity = 0;
    float _smoothYvelocity = 0;

    // The rig, published on creation.
    static inline engine::Ref<Camera_Follow> _localInstance;
    static Camera_Follow* getInstance() { return _localInstance.Get(); }

    // Engine hooks.
    void Awake() override;
    // The level has placed the player by now: the rig starts on it, looking its way, rather
    // than swooping in from the origin once play begins.
    void Start() override;
    void LateUpdate() override;

    // Puts the rig on the target at once, turned to the target's heading.
    void snapToTarget();

private:
    void handleRotation(float dt);
    void followTarget(float dt);
};
