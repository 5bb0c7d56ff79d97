#pragma once
// Drives the player's animator from the shared state; the attack button asks it for the
// current weapon's attack.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

class StateManager;

class HandleAnimations : public engine::Component {
public:
    // References fetched after creation.
    engine::Animator* _anim = nullptr;
    StateManager* _states = nullptr;

    // The player's animation handler, published after creation.
    static inline engine::Ref<HandleAnimations> _instance;

    // Engine hooks.
    void Start() override;

    // Fires the current weapon's attack: "Bat Combo" with the bat, "Punch Combo" with the fist,
    // nothing with the gun, while crouched or while taking a guard down.
    void handleWeapons();
    // Publishes the instance again.
    void setClassInstance();

private:
    void setupAnimator();
};
