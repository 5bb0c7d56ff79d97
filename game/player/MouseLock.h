#pragma once
// Keeps the system pointer hidden.

#include "engine/core/Component.h"

class MouseLock : public engine::Component {
public:
    void Update() override;
};
