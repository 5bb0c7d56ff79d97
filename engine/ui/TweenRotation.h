#pragma once
// Turns its object between two local Euler rotations (degrees). The angles are interpolated
// as given, so a tween from 0 to 360 makes a full turn; with quaternionLerp it takes the
// shortest way instead.

#include "engine/core/Math.h"
#include "engine/ui/UITweener.h"

namespace engine {

class TweenRotation : public UITweener {
public:
    // Scene values.
    Vec3 from{0, 0, 0};
    Vec3 to{0, 0, 0};
    bool quaternionLerp = false;

    Quat Value() const;
    void SetValue(const Quat& rotation);

protected:
    void OnUpdate(float eased, bool finished) override;
};

}  // namespace engine
