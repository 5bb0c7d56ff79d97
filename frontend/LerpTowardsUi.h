#pragma once
// A coin sprite of the daily-reward animation: flies straight to the coin counter and is
// destroyed on arrival.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

class LerpTowardsUi : public engine::Component {
public:
    // Scene values.
    float speed = 500;  // units per second

    // State: the counter, taken from the scene's daily-rewards manager.
    engine::Ref<engine::Transform> target;

    static constexpr float kArrivalDistance = 0.3f;

    void Start() override;
    void Update() override;
};
