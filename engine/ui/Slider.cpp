/*
 * Passes every new value through Clamped; SetValue notifies only on a difference, and changing a
 * bound sends the current value through it again.
 */
#include "engine/ui/Slider.h"

#include "engine/core/Math.h"

#include <cmath>

namespace engine {

float Slider::Clamped(float v) const {
    // NaN equals nothing, itself included, so a stored one would defeat SetValue's equality test
    // and notify on each call.
    if (std::isnan(v)) v = minValue_;
    const float hi = maxValue_ < minValue_ ? minValue_ : maxValue_;
    v = Clamp(v, minValue_, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValue(float v) {
    const float next = Clamped(v);
    if (next == value_) return;
    // Stored before notifying, so a listener that sets the same value again returns early instead
    // of recursing.
    value_ = next;
    onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) { value_ = Clamped(v); }

void Slider::SetMinValue(float v) {
    if (std::isnan(v)) return;
    minValue_ = v;
    Reclamp();
}

void Slider::SetMaxValue(float v) {
    if (std::isnan(v)) return;
    maxValue_ = v;
    Reclamp();
}

void Slider::Reclamp() { SetValue(value_); }

float Slider::NormalizedValue() const {
    if (maxValue_ <= minValue_) return 0;
    return InverseLerp(minValue_, maxValue_, value_);
}

// With a range of 0 to 10, 0.25 gives 2.5, which wholeNumbers rounds to 3.
void Slider::SetNormalizedValue(float t) { SetValue(Lerp(minValue_, maxValue_, Clamp01(t))); }

}  // namespace engine
