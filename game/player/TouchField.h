#pragma once
// The on-screen look area: while a finger holds it, the output is the direction of the
// finger's movement this frame, times the sensitivity; a finger at rest gives zero.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
struct UITouch;
}

class TouchField : public engine::Component {
public:
    // Scene values.
    float _touchSenstivity = 0;

    // State.
    bool _touchStatus = false;
    engine::UITouch* _touchInstance = nullptr;

    // Read by the camera rig.
    static inline engine::Vec2 _touchOutputVector{0, 0};

    // Engine hooks.
    void Update() override;
    // A hidden look area lets go of its finger.
    void OnDisable() override;

    // The area's press and release.
    void OnPressField();
    void OnTouchRelease();
};
