/*
 * Keeps the fill fraction within 0 to 1, storing NaN as 0.
 */
#include "engine/ui/UISprite.h"

#include <cmath>

namespace engine {

void UISprite::SetFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : Clamp01(amount); }

}  // namespace engine
