#pragma once
// The player's IK pass: with the gun it aims the head and body at the look point and holds the
// hands on the weapon's grips; during the take-down ("Break Neck") it puts the hands on the
// guard, weighted by the animation's curves, and marks the take-down as playing.

#include "engine/core/Component.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine

class HandleAnimations;
class InputHandler;
class StateManager;

class IkHandler : public engine::Component {
public:
    // Scene values: look-at.
    float _lookWeight = 1;
    float _bodyWeight = 0.8f;
    float _headWeight = 1;  // also the eyes
    float _clampWeight = 1;
    engine::Transform* _overrideLookTarget = nullptr;  // looked at instead of the state's look point

    // Scene values: hand goals while the gun is equipped.
    engine::Transform* _rightHandIkTarget = nullptr;
    engine::Transform* _leftHandIkTarget = nullptr;
    float _rightHandIkWeight = 0;
    float _leftHandIkWeight = 0;

    // Made after creation: an empty helper object for aiming.
    engine::GameObject* _aimHelper = nullptr;

    // References fetched after creation.
    engine::Animator* _anim = nullptr;
    StateManager* _states = nullptr;
    HandleAnimations* _handleAnim = nullptr;
    InputHandler* _inputHandler = nullptr;

    // Engine hooks.
    void Start() override;
    void OnAnimatorIK(int layerIndex) override;

private:
    void aimWithGun();
    void holdGuard();
};
