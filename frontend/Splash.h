#pragma once
// Run-wide settings of the first scene: normal game speed and a screen that never sleeps.

#include "engine/core/Component.h"

class Splash : public engine::Component {
public:
    void Awake() override;
};
