#pragma once
// A timed overlay: each time its object is shown it hides itself again after `_duration`
// seconds of game time.

#include "engine/core/Component.h"

namespace KalvorSdk::IronSource {

class Loading : public engine::Component {
public:
    // Scene values.
    float _duration = 0;

    void OnEnable() override;
};

}  // namespace KalvorSdk::IronSource
