#pragma once
// A text element: what it shows, its size and colour.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string>

namespace engine {

class Text : public Component {
public:
    enum class Alignment {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };

    // Scene values.
    std::string text;
    int fontSize = 14;
    Color color{0.196f, 0.196f, 0.196f, 1};
    Alignment alignment = Alignment::UpperLeft;
    bool raycastTarget = true;
};

}  // namespace engine
