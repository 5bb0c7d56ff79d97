#include "game/security/PlayerLink.h"

#include "game/player/InputHandler.h"
#include "game/player/PlayerHealthManager.h"
#include "game/player/PlayerWeaponManager.h"

namespace playerlink {

float NoiseLevel() {
    InputHandler* input = InputHandler::_scriptReference.Get();
    return input ? input->_walkingSound : 0.0f;
}

bool PlayerAlive() {
    PlayerHealthManager* health = PlayerHealthManager::_instance.Get();
    return health && health->_currentHealth > 0;
}

void DamagePlayer(float amount) {
    if (PlayerHealthManager* health = PlayerHealthManager::_instance.Get()) health->OnApplyDemage(amount);
}

bool WieldsBat() {
    PlayerWeaponManager* weapons = PlayerWeaponManager::_instance.Get();
    return weapons && weapons->_playerWeaponType == WeaponType::Bat;
}

}  // namespace playerlink
