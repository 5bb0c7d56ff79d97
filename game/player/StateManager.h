#pragma once
// The player's shared blackboard of flags. The animation, IK, weapon and guard components read
// it and some of them write it; the level manager's buttons toggle crouch and walk.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class CharacterAudioManager;
class HandleAnimations;
class HandleShooting;

class StateManager : public engine::Component {
public:
    // Aiming and movement.
    bool _aiming = false;     // no control sets it; a scene may preset it
    bool _canRun = false;     // = not _aiming, refreshed every fixed step
    bool _crouching = false;  // crouched; the crouch button or the C key toggles it
    bool _walk = false;       // slow walk instead of run; the run button toggles it
    bool _shoot = false;      // fire request, cleared every fixed step
    bool _fighting = false;   // an attack animation is playing
    bool _reloading = false;  // the reload animation is playing
    bool _onGround = false;   // set after creation and never cleared
    bool _aimingWithGun = false;

    // Current weapon, set by the weapon manager.
    bool _gunEquipped = false;
    bool _batEquipped = false;
    bool _fistEquipped = false;

    // Take-downs.
    bool _canTakeDown = false;  // a guard can be taken down now
    bool _takingDown = false;   // the take-down animation is playing (set by the IK pass)

    // This step's movement input, each in [-1, 1].
    float _horizontal = 0;
    float _vertical = 0;

    // Aim points used by IK and shooting; nothing updates them, a scene may preset them.
    engine::Vec3 _lookPosition{0, 0, 0};
    engine::Vec3 _lookHitPosition{0, 0, 0};

    // Every layer except the player's own, written by the input handler.
    engine::LayerMask _layerMask = engine::LayerMask::All();

    // Components of the same object, fetched after creation.
    CharacterAudioManager* _audioManager = nullptr;
    HandleShooting* _handleShooting = nullptr;
    HandleAnimations* _handleAnim = nullptr;

    // The player's state, published after creation.
    static inline engine::Ref<StateManager> _instance;

    // Engine hooks.
    void Start() override;

    // Publishes the instance again.
    void setClassInstance();
};
