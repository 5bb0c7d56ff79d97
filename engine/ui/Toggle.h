#pragma once
// An on/off UI control. Clicking flips it when active, enabled and interactable;
// onValueChanged fires with the new state whenever it changes.

#include "engine/core/Component.h"
#include "engine/ui/ValueEvent.h"

namespace engine {

class Toggle : public Component {
public:
    // Scene values.
    bool interactable = true;
    ValueEvent<bool> onValueChanged;

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }

    // Flips the state when clickable; returns whether it did.
    bool Click();
    bool CanClick() const { return interactable && IsActiveAndEnabled(); }

private:
    bool isOn_ = false;
};

}  // namespace engine
