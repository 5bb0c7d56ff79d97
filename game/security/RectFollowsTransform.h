#pragma once
// Shows a lock-screen part where its tween has moved it: the tweens move the Transform in lock
// units (the pins and the pick are compared there), the screen draws the RectTransform, so each
// frame the anchored position is set from the local position (and a lift from the turn about z).

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class RectFollowsTransform : public engine::Component {
public:
    // Scene values.
    engine::Vec2 origin{0, 0};  // anchored position at local position zero, canvas units
    float unitsToCanvas = 250;  // canvas units per lock unit
    float liftPerDegree = 0;    // canvas units up per degree turned about z

    // Engine hooks.
    void Awake() override { Follow(); }
    void LateUpdate() override { Follow(); }

    void Follow();
};
