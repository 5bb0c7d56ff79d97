#pragma once
// Destroys its object a fixed time after creation (one-off effects).

#include "engine/core/Component.h"

class SelfDestroy : public engine::Component {
public:
    // Scene value: seconds.
    float m_time = 1;

    // Engine hooks.
    void Start() override;
};
