#pragma once
// Marks the colliders of its object and its children as navigation obstacles: they block
// paths but are never walked on, however flat their tops. Without this marker, the upward
// faces of static colliders that are flat enough are walkable ground.

#include "engine/core/Component.h"

namespace engine {

class NavMeshObstacle : public Component {};

}  // namespace engine
