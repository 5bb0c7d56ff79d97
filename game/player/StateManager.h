#pragma once
// The player's shared blackboard of flags. The animation, IK, weapon and guard components read
// it and some of them write it; the level manager's buttons toggle crouch and walk.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class StateManager : public engine::Component {
public:
    // Movement.
    bool _crouching = false;  // crouched; the crouch button or the C key toggles it
    bool _walk = false;       // slow walk instead of run; the run button toggles it

    // Current weapon, set by the weapon manager.
    bool _gunEquipped = false;
    bool _batEquipped = false;
    bool _fistEquipped = false;

    // The take-down animation is playing.
    bool _takingDown = false;

    // The player's state, published after creation.
    static inline engine::Ref<StateManager> _instance;

    // Engine hooks.
    void Start() override;

    // Publishes the instance again.
    void setClassInstance();
};
