#pragma once
// A UI image: a tinted sprite, optionally filled only part way (loading bars, health, rings).

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string>

namespace engine {

class Image : public Component {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

    // Scene values.
    Color color{1, 1, 1, 1};
    std::string sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    bool raycastTarget = true;

    // Drawn fraction, kept within 0 to 1 (a NaN reads as 0), so callers may pass raw ratios.
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);

private:
    float fillAmount_ = 1;
};

}  // namespace engine
