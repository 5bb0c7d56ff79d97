/*
 * Decides a take-down in two stages, first a line cast for a clear path, then a dot product for
 * the angle.
 */
#include "game/player/PlayerGeneralFunctions.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"

bool PlayerGeneralFunctions::canTakeDownEnemy(
    const engine::Physics& physics, engine::LayerMask layerMaskToApply, std::string_view targetObjectTag,
    const engine::Vec3& lineCastPosition, const engine::Vec3& playerPosition,
    const engine::Vec3& enemyForward, const engine::Vec3& targetPosition, float takeDownThreshold) {
    engine::RaycastHit hit;
    if (!physics.Linecast(lineCastPosition, targetPosition, layerMaskToApply, hit,
                          engine::QueryTriggers::Ignore))
        return false;
    if (!hit.gameObject || !hit.gameObject->CompareTag(targetObjectTag)) return false;
    const engine::Vec3 toTarget = targetPosition - playerPosition;
    const float length = engine::Magnitude(toTarget);
    // Closer than 0.00001 there is no usable direction. The zero vector makes the dot product 0,
    // which fails a positive threshold such as 0.8.
    const engine::Vec3 direction = length < 0.00001f ? engine::Vec3{0, 0, 0} : toTarget / length;
    return engine::Dot(enemyForward, direction) >= takeDownThreshold;
}
