#pragma once
// Turns the player's controls into state every fixed step: movement input, the crouch key,
// the foot-step noise meter guards listen to, the take-down button, and the follow camera's
// pivot height, tremble, field of view and wall distance. Its triggers find guards that can be
// taken down from behind and land melee blows while an attack animation plays; every frame it
// holds the player at the take-down point while the take-down plays.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/player/InputMode.h"

#include <array>
#include <cstdint>
#include <vector>

namespace engine {
class Animator;
class Camera;
class Collider;
class Transform;
class UISprite;
}  // namespace engine

class Camera_Follow;
class Enemy;
class ShakeCamera;
class StateManager;

// Pivot placement for one stance: the pivot's local height and depth.
struct CameraFOVHandler {
    float _yLimits = 0;
    float _zlimits = 0;
};

class InputHandler : public engine::Component {
public:
    // Reach and angle of a take-down: dot(guard forward, direction to the guard) at least this.
    static constexpr float kTakeDownThreshold = 0.8f;

    // Scene values: controls.
    InputMode _currentInputMode = InputMode::Mobile;
    engine::Transform* _playerLineCastPoint = nullptr;  // start of the take-down line test
    engine::UISprite* _footStepsHandling = nullptr;     // the noise meter (fill amount)

    // Scene values: camera.
    float _normalFOV = 60;
    float _cameraNormalZ = -2;  // camera distance behind the pivot (local z)
    float _shakeRecoil = 0.5f;  // tremble while firing
    float _shakeMovement = 0.3f;
    float _shakeMin = 0.1f;
    std::vector<CameraFOVHandler> _fovValuesHandler;  // 0 standing, 1 crouched
    engine::LayerMask _cameraDetectionMask{0};        // layers that push the camera in

    // State: input and noise.
    float _horizontal = 0;
    float _vertical = 0;
    float _walkingSound = 0;                                  // foot-step noise, 0 to 1
    engine::Ref<Enemy> _enemyReference;                       // the guard in reach
    engine::LayerMask _layerMask = engine::LayerMask::All();  // every layer but the player's own

    // State: camera (targets are reset every step; a scene may preset the current values).
    float _targetFOV = 0;
    float _currentFOV = 0;
    float _targetZ = 0;
    float _actualZ = 0;
    float _currentZ = 0;
    float _targetShake = 0;
    float _currentShake = 0;

    // References fetched after creation.
    StateManager* _states = nullptr;
    engine::Animator* _localAnimator = nullptr;
    Camera_Follow* _cameraProperties = nullptr;
    engine::Transform* _camPivot = nullptr;
    engine::Transform* _camTransform = nullptr;
    ShakeCamera* _shakeCamera = nullptr;
    engine::Camera* _mainCamera = nullptr;

    // The player's input handler, published when enabled; guards read the noise level.
    static inline engine::Ref<InputHandler> _scriptReference;

    // Engine hooks.
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // The take-down button: snaps to the guard, plays the take-down and tells the guard.
    void takeingDownEnemy();
    // A hook for a finished take-down: clears the chance, and schedules resetenemyReference.
    void enemyTakenDown();
    // Scheduled by enemyTakenDown; keeps the reference as it is.
    void resetenemyReference();

private:
    void readInput();
    void updateStates();
    void updateFootStepNoise(float dt);
    void placePivot(float dt);
    void updateShakeAndFOV(float dt);
    void updateCameraCollision(float dt);
    void snapToTakeDownPoint();
    bool layerBusy(int layer) const;
    void trackSwing();
    void meleeContact(Enemy& guard);

    // The guard of the last take-down. Taken down, it switches off its reach trigger, which
    // reports an exit; its reference stays so the snap and the hand IK keep holding it.
    engine::Ref<Enemy> takeDownTarget_;

    // The attack state now playing (layer 3 before layer 2) and the guards it has struck. A
    // guard already within reach when a swing starts is struck once by that swing, like one
    // that comes into reach during it; each state of a combo is a swing of its own.
    static constexpr std::size_t kMaxStruck = 8;
    int swingLayer_ = -1;
    std::uint32_t swingState_ = 0;
    float swingTime_ = 0;
    std::array<engine::Ref<Enemy>, kMaxStruck> struck_{};
    std::size_t struckCount_ = 0;
};
