#pragma once
// Hides the system pointer once, then keeps it locked to the window every frame.

#include "engine/core/Component.h"

class CursorLockHide : public engine::Component {
public:
    void Start() override;
    void Update() override;
};
