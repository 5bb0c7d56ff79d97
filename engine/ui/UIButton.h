#pragma once
// The UI toolkit's button: a default colour that game code changes to show a state (the
// crouch button), hover/pressed/disabled colours, and click listeners that run only while
// it is active, enabled and isEnabled.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {

class UIButton : public Component {
public:
    // Scene values.
    Color defaultColor{1, 1, 1, 1};
    Color hover{0.88f, 0.88f, 0.88f, 1};
    Color pressedColor{0.72f, 0.72f, 0.72f, 1};
    Color disabledColor{0.5f, 0.5f, 0.5f, 1};
    bool isEnabled = true;
    SceneEvent onClick;

    // Pointer state, set by the desktop's UI pass.
    bool hovered = false;
    bool pressed = false;

    // Presses the button; returns whether the listeners ran.
    bool Click();
    bool CanClick() const { return isEnabled && IsActiveAndEnabled(); }
    Color CurrentColor() const;
};

}  // namespace engine
