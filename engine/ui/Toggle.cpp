/*
 * Flips through SetIsOn, which stores the state before notifying, so listeners read the new one.
 */
#include "engine/ui/Toggle.h"

namespace engine {

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    onValueChanged.Invoke(isOn_);
}

bool Toggle::Click() {
    if (!CanClick()) return false;
    SetIsOn(!isOn_);
    return true;
}

}  // namespace engine
