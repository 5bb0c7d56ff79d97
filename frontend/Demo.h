#pragma once
// The prize wheel: a press of its spin button asks for a rewarded ad; the earned reward spins the
// wheel, and the amount of the piece it lands on is paid.

#include "engine/core/Component.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine
namespace cellbreak {
class PickerWheel;
struct WheelPiece;
}  // namespace cellbreak

class Demo : public engine::Component {
public:
    // Scene values.
    engine::Button* uiSpinButton = nullptr;
    engine::Button* uiCrossButton = nullptr;
    engine::GameObject* RewardedPanel = nullptr;
    engine::Text* RewardedPanelText = nullptr;
    cellbreak::PickerWheel* pickerWheel = nullptr;

    static constexpr float kPanelTime = 2;

    // Engine hooks.
    void Start() override;
    void OnDisable() override;

    // The spin button: asks for the rewarded ad.
    void RequestSpin();
    // Reward of RequestSpin: spins the wheel.
    void Spin();
    void Hide_RewardedDialog();
    // The wheel's spin end.
    void OnSpinEnd(const cellbreak::WheelPiece& piece);
};
