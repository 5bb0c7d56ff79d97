#pragma once
// The UI toolkit's label widget: a text with a colour.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string>

namespace engine {

class UILabel : public Component {
public:
    // Scene values.
    std::string text;
    Color color{1, 1, 1, 1};
    int fontSize = 16;
    int width = 100;
    int height = 20;
};

}  // namespace engine
