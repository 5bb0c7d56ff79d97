#pragma once
// The UI toolkit's sprite widget: a tinted atlas sprite with a fill amount (meters, bars).

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string>

namespace engine {

class UISprite : public Component {
public:
    // Scene values.
    std::string spriteName;
    Color color{1, 1, 1, 1};
    int width = 100;
    int height = 100;

    // Drawn fraction, kept within 0 to 1 (a NaN reads as 0).
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);

private:
    float fillAmount_ = 1;
};

}  // namespace engine
