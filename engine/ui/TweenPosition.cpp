/*
 * Blends the two end positions and writes the result in the space worldSpace selects, the same one
 * Value reads.
 */
#include "engine/ui/TweenPosition.h"

#include "engine/core/Transform.h"

namespace engine {

Vec3 TweenPosition::Value() const {
    return worldSpace ? GetTransform().Position() : GetTransform().LocalPosition();
}

void TweenPosition::SetValue(const Vec3& position) {
    if (worldSpace)
        GetTransform().SetPosition(position);
    else
        GetTransform().SetLocalPosition(position);
}

// The factor is not clamped here: 1.1 between 0 and 10 gives 11.
void TweenPosition::OnUpdate(float eased, bool /*finished*/) { SetValue(from * (1.0f - eased) + to * eased); }

}  // namespace engine
