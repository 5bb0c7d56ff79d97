/*
 * Once per fixed step this takes the look point and stick axes from the StateManager, sets the
 * body's friction, pushes it along the camera's level axes and then turns it. Start has to run
 * first: without a StateManager the step does nothing, while the camera, body, collider and audio
 * manager may each be absent. The axes and look direction are kept in members that turn reads, so
 * they must be filled before it is called.
 */
#include "game/player/PlayerMovement.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/CharacterAudioManager.h"
#include "game/player/InputHandler.h"
#include "game/player/StateManager.h"

#include <cmath>

void PlayerMovement::Start() {
    _inputHandler = GetComponent<InputHandler>();
    _states = GetComponent<StateManager>();
    _rigidBody = GetComponent<engine::Rigidbody>();
    _audioManager = GetComponent<CharacterAudioManager>();
    // The player also carries a trigger sphere for its reach, so the first solid collider is
    // picked; the friction belongs on that one.
    for (engine::Collider* c : GetGameObject().GetComponents<engine::Collider>())
        if (!c->isTrigger) {
            _collider = c;
            break;
        }
    _zFriction = engine::PhysicMaterial("zFriction", 0, 0);
    _mFriction = engine::PhysicMaterial("mFriction", 1, 1);
}

// The first match wins: aiming over crouching over walking or reloading. With the default values
// running gives 3 * 10 = 30, walking 15, aiming or crouching 10.
float PlayerMovement::speed() const {
    float factor = _runSpeed;
    if (_states) {
        if (_states->_aiming)
            factor = _aimSpeed;
        else if (_states->_crouching)
            factor = _crouchingSpeed;
        else if (_states->_walk || _states->_reloading)
            factor = _walkSpeed;
    }
    return _speedMultiplier * factor;
}

// Writes only on a change, so the collider is not touched on every step.
void PlayerMovement::setMaterial(const engine::PhysicMaterial& material) {
    if (_collider && !(_collider->material == material)) _collider->material = material;
}

void PlayerMovement::FixedUpdate() {
    // Leaving here keeps the drag and material of the last full step.
    if (!_states || _states->_fighting || _states->_takingDown) return;
    const float dt = Ctx().time->DeltaTime();
    engine::Transform& body = GetTransform();

    _lookPosition = _states->_lookPosition;
    _lookDirection = _lookPosition - body.Position();
    _horizontal = _states->_horizontal;
    _vertical = _states->_vertical;
    const bool still = _horizontal == 0 && _vertical == 0;

    // In the air the frictionless material stays on even without input.
    setMaterial(still && _states->_onGround ? _mFriction : _zFriction);

    const engine::Transform* camera = _inputHandler ? _inputHandler->_camTransform : nullptr;
    engine::Vec3 h = (camera ? camera->Right() : engine::Vectors::Right()) * _horizontal;
    engine::Vec3 v = (camera ? camera->Forward() : engine::Vectors::Forward()) * _vertical;
    // Flattening keeps a tilted camera from pushing the body up or down.
    h.y = 0;
    v.y = 0;

    if (_states->_onGround) {
        engine::Vec3 dir = h + v;
        // Normalising makes a half-pressed stick push as hard as a full one. A zero vector would
        // divide by zero, hence the test.
        dir = engine::SqrMagnitude(dir) > 0 ? glm::normalize(dir) : engine::Vec3{0, 0, 0};
        if (_rigidBody) _rigidBody->AddForce(dir * speed(), engine::ForceMode::Force);
        if (engine::SqrMagnitude(dir) > 0 && _audioManager) _audioManager->footStepsSoundManager();
    }

    turn(h, v, dt);

    // In the air there is neither push nor drag, so the body keeps its level speed.
    if (_rigidBody) _rigidBody->drag = _states->_onGround ? 4.0f : 0.0f;
}

void PlayerMovement::turn(const engine::Vec3& h, const engine::Vec3& v, float dt) {
    engine::Transform& body = GetTransform();
    if (_states->_aiming) {
        engine::Vec3 look = _lookDirection;
        look.y = 0;
        if (engine::SqrMagnitude(look) <= 0) return;
        body.SetRotation(engine::Slerp(body.Rotation(), engine::LookRotation(look), dt * _rotateSpeed));
        return;
    }

    _storeDirection = body.Position() + h + v;
    if (_horizontal == 0 && _vertical == 0) return;
    engine::Vec3 dir = _storeDirection - body.Position();
    dir.y = 0;

    // Already facing along dir: nothing to turn (degenerate vectors count as facing).
    const engine::Vec3 forward = body.Forward();
    // The root of the two squared lengths' product is the product of the lengths, so one root is
    // enough. The clamp keeps rounding from leaving the range acos accepts.
    const float product = engine::SqrMagnitude(dir) * engine::SqrMagnitude(forward);
    if (product < 1e-15f) return;
    const float cosine = engine::Clamp(engine::Dot(dir, forward) / std::sqrt(product), -1.0f, 1.0f);
    if (std::acos(cosine) == 0.0f) return;
    const engine::Quat target = engine::LookRotation(dir);
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    if (std::abs(glm::dot(body.Rotation(), target)) >= 0.999999f) return;

    // Each step covers a share of the angle left: with a 0.02 s step and rate 5, a tenth, so the
    // turn slows as it nears the target.
    body.SetRotation(engine::Slerp(body.Rotation(), target, dt * _turnSpeed));
}
