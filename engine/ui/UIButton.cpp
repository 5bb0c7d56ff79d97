/*
 * Runs click listeners behind CanClick and picks one colour by precedence: disabled, pressed,
 * hovered, then default.
 */
#include "engine/ui/UIButton.h"

namespace engine {

bool UIButton::Click() {
    if (!CanClick()) return false;
    onClick.Invoke();
    return true;
}

Color UIButton::CurrentColor() const {
    if (!isEnabled) return disabledColor;
    if (pressed) return pressedColor;
    if (hovered) return hover;
    return defaultColor;
}

}  // namespace engine
