#pragma once
// Root of a screen-space UI tree. The desktop draws every active canvas in sorting order,
// its rectangles in hierarchy order; headless it is plain data.

#include "engine/core/Component.h"

namespace engine {

class Canvas : public Component {
public:
    enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

    // Scene values.
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    // Reference resolution the layout was authored for; the desktop scales to the window.
    float referenceWidth = 1920;
    float referenceHeight = 1080;
};

}  // namespace engine
