/*
 * Reaches the player's state through shared handler and manager instances, fetched anew on each
 * call, so a missing one yields zero, false or no damage.
 */
#include "game/security/PlayerLink.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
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

bool IsPlayerBody(const engine::Collider& collider) {
    return !collider.isTrigger && collider.GetGameObject().CompareTag("Player");
}

bool PlayerVisibleFrom(engine::Context& ctx, const engine::Vec3& origin, engine::LayerMask mask) {
    InputHandler* player = InputHandler::_scriptReference.Get();
    if (!player || !ctx.physics) return false;
    // Aims from the transform of the object that holds the input handler: with that at y 0, the
    // line ends at y 0.5.
    const engine::Vec3 target = player->GetTransform().Position() + engine::Vec3{0, kSightHeight, 0};
    engine::RaycastHit hit;
    // A line that hits nothing counts as not seen, so the layer of the player's own collider has
    // to be in `mask`.
    if (!ctx.physics->Linecast(origin, target, mask, hit, engine::QueryTriggers::Ignore)) return false;
    return hit.gameObject && hit.gameObject->CompareTag("Player");
}

}  // namespace playerlink
