#pragma once
// The slide spin: after a rewarded ad, the scroll-snap list of coin panels runs past like a
// one-reel slot (60 to 79 steps, 0.05 s apart) and the amount of the panel it stops on is paid.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <vector>

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

class SlideSpinManager : public engine::Component {
public:
    // Scene values.
    // The coin panels; each has an image, and its first child's first child's text is its amount.
    std::vector<engine::GameObject*> scrollbuttons;
    engine::GameObject* reward_dialog = nullptr;
    engine::Text* coinstext = nullptr;
    engine::Button* start = nullptr;
    engine::Button* _cross = nullptr;

    // State.
    int tempNo = 0;          // steps of the current run
    int SlideSpincoins = 0;  // won by the last run

    static constexpr int kMinSteps = 60;
    static constexpr int kMaxSteps = 80;  // exclusive
    static constexpr float kStepTime = 0.05f;
    static constexpr float kSettleTime = 0.5f;
    static constexpr float kDialogTime = 2;

    // Engine hooks.
    void OnDisable() override;

    // Buttons.
    void startSpin();
    void Hide_RewardedDialog();

    // Reward of startSpin, run when the rewarded ad was earned: starts the run.
    void OnSpinRewardGranted();
    // The result step: the amount of the last panel not tinted opaque black.
    void ReadResult();

private:
    engine::Routine Run();
    void PayOut();
};
