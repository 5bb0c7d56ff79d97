/*
 * Runs click listeners behind CanClick and derives the tint from the interactable and pointer
 * flags.
 */
#include "engine/ui/Button.h"

namespace engine {

bool Button::Click() {
    if (!CanClick()) return false;
    onClick.Invoke();
    return true;
}

Color Button::CurrentTint() const {
    Color c = colors.normalColor;
    if (!interactable)
        c = colors.disabledColor;
    else if (pressed)
        c = colors.pressedColor;
    else if (hovered)
        c = colors.highlightedColor;
    // Alpha is scaled too: a multiplier of 2 takes the default disabled alpha 0.502 to 1.004,
    // clamped to 1.
    const float m = colors.colorMultiplier;
    return {Clamp01(c.r * m), Clamp01(c.g * m), Clamp01(c.b * m), Clamp01(c.a * m)};
}

}  // namespace engine
