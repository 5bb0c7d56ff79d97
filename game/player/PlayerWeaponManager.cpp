/*
 * Turns a weapon type into the three equipped flags on the StateManager and into model visibility,
 * first for the scene's weapon at Start and then on each stateSetup call.
 */
#include "game/player/PlayerWeaponManager.h"

#include "engine/core/GameObject.h"
#include "game/player/InputHandler.h"
#include "game/player/StateManager.h"

void PlayerWeaponManager::Start() {
    setClassInstance();
    _inputHandler = GetComponent<InputHandler>();
    _states = GetComponent<StateManager>();
    // Must come after the StateManager is fetched, or the flags would not be set.
    stateSetup(_playerWeaponType);
}

void PlayerWeaponManager::setClassInstance() { _instance = this; }

void PlayerWeaponManager::stateSetup(WeaponType type) {
    auto show = [this](std::size_t index) {
        // A short list or an empty entry is skipped, so a weapon without a model still sets its
        // flags.
        if (index < _playerArsnel.size() && _playerArsnel[index]) _playerArsnel[index]->SetActive(true);
    };
    const bool bat = type == WeaponType::Bat;
    const bool gun = type == WeaponType::Gun;
    const bool fist = type == WeaponType::Fist;
    if (_states) {
        // All three flags are written together, so exactly one is true for a known type.
        _states->_fistEquipped = fist;
        _states->_gunEquipped = gun;
        _states->_batEquipped = bat;
    }
    if (bat) show(0);
    if (gun) show(1);
    if (fist)
        for (auto* model : _playerArsnel)
            if (model) model->SetActive(false);
}
