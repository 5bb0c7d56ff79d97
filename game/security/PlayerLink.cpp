#include "game/security/PlayerLink.h"

#include "game/player/PlayerWeaponManager.h"

// The input handler and the health manager are built alongside the guards; until their
// headers exist the player is silent and out of reach.
#if __has_include("game/player/InputHandler.h")
#include "game/player/InputHandler.h"
#define CELLBREAK_HAS_INPUT_HANDLER 1
#endif
#if __has_include("game/player/PlayerHealthManager.h")
#include "game/player/PlayerHealthManager.h"
#define CELLBREAK_HAS_PLAYER_HEALTH 1
#endif

namespace playerlink {

float NoiseLevel() {
#ifdef CELLBREAK_HAS_INPUT_HANDLER
    if (InputHandler* input = InputHandler::_scriptReference.Get()) return input->_walkingSound;
#endif
    return 0;
}

bool PlayerAlive() {
#ifdef CELLBREAK_HAS_PLAYER_HEALTH
    if (PlayerHealthManager* health = PlayerHealthManager::_instance.Get()) return health->_currentHealth > 0;
#endif
    return false;
}

void DamagePlayer([[maybe_unused]] float amount) {
#ifdef CELLBREAK_HAS_PLAYER_HEALTH
    if (PlayerHealthManager* health = PlayerHealthManager::_instance.Get()) health->OnApplyDemage(amount);
#endif
}

bool WieldsBat() {
    PlayerWeaponManager* weapons = PlayerWeaponManager::_instance.Get();
    return weapons && weapons->_playerWeaponType == WeaponType::Bat;
}

}  // namespace playerlink
