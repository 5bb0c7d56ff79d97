#pragma once
// Drives the player's animator from the shared state every frame (crouch, aim, locomotion) and
// tells the state which attack and reload animations are playing; the attack button asks it for
// the current weapon's attack, and shooting asks it to reload.

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class StateManager;

class HandleAnimations : public engine::Component {
public:
    // Smoothing of the locomotion parameters, seconds.
    static constexpr float kDampTime = 0.1f;

    // References fetched after creation.
    engine::Animator* _anim = nullptr;
    StateManager* _states = nullptr;

    // The base layer's state this frame, read by the IK pass.
    engine::AnimatorStateInfo _currentBaseState;

    // The player's animation handler, published after creation.
    static inline engine::Ref<HandleAnimations> _instance;

    // Engine hooks.
    void Start() override;
    void Update() override;

    // Fires the current weapon's attack: "Bat Combo" with the bat, "Punch Combo" with the fist,
    // nothing with the gun, while crouched or while taking a guard down.
    void handleWeapons();
    // Starts the reload animation and its sound, unless a reload is playing.
    void startReload();
    // Publishes the instance again.
    void setClassInstance();

private:
    void setupAnimator();
    void handleCrouching();
    void handleLocomotion(float dt);
};
