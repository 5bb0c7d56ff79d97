#pragma once
// Moves its object between two positions (local unless worldSpace).

#include "engine/core/Math.h"
#include "engine/ui/UITweener.h"

namespace engine {

class TweenPosition : public UITweener {
public:
    // Scene values.
    Vec3 from{0, 0, 0};
    Vec3 to{0, 0, 0};
    bool worldSpace = false;

    // The position the tween drives.
    Vec3 Value() const;
    void SetValue(const Vec3& position);
    void SetStartToCurrentValue() { from = Value(); }
    void SetEndToCurrentValue() { to = Value(); }

protected:
    void OnUpdate(float eased, bool finished) override;
};

}  // namespace engine
