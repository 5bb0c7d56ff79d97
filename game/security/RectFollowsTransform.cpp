/*
 * Maps a part's local position and turn to the anchored position of its RectTransform, doing
 * nothing if there is none.
 */
#include "game/security/RectFollowsTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

void RectFollowsTransform::Follow() {
    auto* rect = GetGameObject().GetComponent<engine::RectTransform>();
    if (!rect) return;
    const engine::Transform& t = GetTransform();
    const engine::Vec3 local = t.LocalPosition();
    float turn = t.LocalEulerAngles().z;
    // A reading of 350 becomes -10, a small turn the other way.
    if (turn > 180) turn -= 360;
    rect->anchoredPosition = {origin.x + local.x * unitsToCanvas,
                              origin.y + local.y * unitsToCanvas + turn * liftPerDegree};
}
