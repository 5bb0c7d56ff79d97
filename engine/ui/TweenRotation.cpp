/*
 * Drives the local rotation by blending either Euler angles or quaternions.
 */
#include "engine/ui/TweenRotation.h"

#include "engine/core/Transform.h"

namespace engine {

Quat TweenRotation::Value() const { return GetTransform().LocalRotation(); }

void TweenRotation::SetValue(const Quat& rotation) { GetTransform().SetLocalRotation(rotation); }

void TweenRotation::OnUpdate(float eased, bool /*finished*/) {
    // From 0 to 360 on one axis, the angle blend passes 180 at 0.5, while Slerp gets two equal
    // orientations and stays put.
    if (quaternionLerp)
        SetValue(Slerp(Euler(from), Euler(to), eased));
    else
        SetValue(Euler(from * (1.0f - eased) + to * eased));
}

}  // namespace engine
