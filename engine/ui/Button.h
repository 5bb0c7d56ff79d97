#pragma once
// A clickable UI button: its click listeners run only while it is active, enabled and
// interactable. The colours tint its target graphic by pointer state.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {

class Image;

// Tints of a selectable by state, multiplied into its target graphic's colour.
struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.9608f, 0.9608f, 0.9608f, 1};
    Color pressedColor{0.7843f, 0.7843f, 0.7843f, 1};
    Color disabledColor{0.7843f, 0.7843f, 0.7843f, 0.502f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
};

class Button : public Component {
public:
    // Scene values.
    bool interactable = true;
    ColorBlock colors;
    Image* targetGraphic = nullptr;  // the image the colours tint; none tints nothing
    SceneEvent onClick;

    // Pointer state, set by the desktop's UI pass.
    bool hovered = false;
    bool pressed = false;

    // Presses the button: runs onClick when it is active, enabled and interactable.
    // Returns whether the listeners ran.
    bool Click();
    bool CanClick() const { return interactable && IsActiveAndEnabled(); }
    // Tint for the current state (disabled beats pressed beats highlighted).
    Color CurrentTint() const;
};

}  // namespace engine
