#pragma once
// The free spin wheel: eight sectors with a fixed prize each, no ad in front. Each win is paid
// once into "PlayerCoins" and added to the running total kept under the key `totalcashStr`;
// `money` counts this scene's winnings. Closing the wheel mid-spin cancels the spin cleanly.

#include "engine/core/Component.h"
#include "frontend/widgets/SpinWheel.h"

#include <array>
#include <string>

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

class WheelManager : public engine::Component {
public:
    // Scene values.
    cellbreak::SpinWheel wheel{8, cellbreak::SpinWheelSettings{20, 2, 4, 1}};
    engine::Text* text = nullptr;  // shows money
    engine::GameObject* win = nullptr;
    engine::Text* winT = nullptr;
    engine::Button* spin = nullptr;
    std::string totalcashStr;  // preference key of the running total

    // State.
    int money = 0;

    // Prize of sectors 1 to 8.
    static constexpr std::array<int, 8> kPrizes{100, 500, 100, 100, 200, 100, 200, 300};
    static constexpr float kPopUpDelay = 0.7f;

    // Engine hooks.
    void Start() override;
    void OnDisable() override;

    // Buttons.
    void Spin();
    void OkWin();

    // The wheel's result: sector 1 to 8.
    void OnResult(int sector);
    static int PrizeOf(int sector);

private:
    void UpdateText();
};
