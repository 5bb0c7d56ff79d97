#pragma once
// A flat sprite in the world as data (the surveillance cones show their state by colour).

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string>

namespace engine {

class SpriteRenderer : public Component {
public:
    // Scene values.
    std::string sprite;
    Color color{1, 1, 1, 1};
    Vec2 size{1, 1};  // world units
    bool flipX = false;
    bool flipY = false;
    int sortingOrder = 0;
};

}  // namespace engine
