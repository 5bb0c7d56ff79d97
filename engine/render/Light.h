#pragma once
// A light as plain data (the alarm light pulses its intensity and takes the alert colour).

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Light : public Component {
public:
    enum class Type { Spot = 0, Directional = 1, Point = 2 };

    // Scene values.
    Type type = Type::Point;
    float intensity = 1;
    Color color{1, 1, 1, 1};
    float range = 10;
    float spotAngle = 30;  // degrees, spot lights only
    // A disabled light (the component disabled) casts nothing.
};

}  // namespace engine
