#pragma once
// A slider: a value kept between its minimum and maximum. onValueChanged fires with the new
// value whenever SetValue actually changes it.

#include "engine/core/Component.h"
#include "engine/ui/ValueEvent.h"

namespace engine {

class Slider : public Component {
public:
    // Scene values.
    bool interactable = true;
    bool wholeNumbers = false;
    ValueEvent<float> onValueChanged;

    // Range; setting a bound re-clamps the value (and notifies when that moves it). A minimum
    // above the maximum is treated as an empty range at the minimum.
    float MinValue() const { return minValue_; }
    float MaxValue() const { return maxValue_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);

    float Value() const { return value_; }
    void SetValue(float v);
    // Sets the value (clamped) without notifying listeners; scene set-up uses it.
    void SetValueWithoutNotify(float v);
    // Value as a fraction of the range, 0 to 1 (0 for an empty range).
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

private:
    float Clamped(float v) const;
    void Reclamp();

    float minValue_ = 0;
    float maxValue_ = 1;
    float value_ = 0;
};

}  // namespace engine
