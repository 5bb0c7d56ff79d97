#pragma once
// Moves the player's physics body relative to the camera and turns it toward where it goes
// (or toward the look point while aiming). Standing still switches the body to a high-friction
// material so it does not slide; moving uses a frictionless one.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicMaterial.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

class CharacterAudioManager;
class InputHandler;
class StateManager;

class PlayerMovement : public engine::Component {
public:
    // Scene values: speed factors (times _speedMultiplier gives the force) and turn rates.
    float _runSpeed = 3;
    float _walkSpeed = 1.5f;  // also while reloading
    float _crouchingSpeed = 1;
    float _aimSpeed = 1;
    float _speedMultiplier = 10;
    float _rotateSpeed = 2;  // while aiming
    float _turnSpeed = 5;    // toward the movement direction

    // References fetched after creation.
    InputHandler* _inputHandler = nullptr;
    StateManager* _states = nullptr;
    engine::Rigidbody* _rigidBody = nullptr;
    engine::Collider* _collider = nullptr;  // the body's solid collider
    CharacterAudioManager* _audioManager = nullptr;

    // Working values of the last step.
    engine::Vec3 _lookPosition{0, 0, 0};
    engine::Vec3 _lookDirection{0, 0, 0};
    engine::Vec3 _storeDirection{0, 0, 0};
    float _horizontal = 0;
    float _vertical = 0;

    // Friction materials, made after creation.
    engine::PhysicMaterial _zFriction;  // 0: moving
    engine::PhysicMaterial _mFriction;  // 1: standing still

    // Engine hooks.
    void Start() override;
    void FixedUpdate() override;

    // The force factor of the current gait: aim, crouch, walk or reload, run.
    float speed() const;

private:
    void setMaterial(const engine::PhysicMaterial& material);
    void turn(const engine::Vec3& h, const engine::Vec3& v, float dt);
};
