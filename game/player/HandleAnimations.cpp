#include "game/player/HandleAnimations.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "game/player/StateManager.h"

void HandleAnimations::Start() {
    setClassInstance();
    _states = GetComponent<StateManager>();
    setupAnimator();
}

void HandleAnimations::setClassInstance() { _instance = this; }

void HandleAnimations::setupAnimator() { _anim = GetComponent<engine::Animator>(); }

void HandleAnimations::handleWeapons() {
    if (!_states || !_anim) return;
    if (_states->_crouching || _states->_takingDown) return;
    if (_states->_batEquipped)
        _anim->SetTrigger("Bat Combo");
    else if (_states->_fistEquipped)
        _anim->SetTrigger("Punch Combo");
}
