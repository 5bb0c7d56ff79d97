#pragma once
// One pin of the classic lock: its raise tween, the half-width of its catch window along x,
// and whether it has been set.

#include "engine/core/Component.h"

namespace engine {
class TweenPosition;
}

class PickLocks : public engine::Component {
public:
    // Scene values.
    engine::TweenPosition* _referenceTween = nullptr;  // raises the pin
    float _offset = 0.1f;                              // half-width of the catch window along x

    // State.
    bool _lockStatus = false;  // set
};
