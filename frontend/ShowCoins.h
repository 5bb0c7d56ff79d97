#pragma once
// A label that shows the coin balance every frame, so any payment shows on the next frame.

#include "engine/core/Component.h"

namespace engine {
class Text;
}

class ShowCoins : public engine::Component {
public:
    // Scene values.
    engine::Text* CoinText = nullptr;

    void Update() override;
};
