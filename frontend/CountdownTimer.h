#pragma once
// The reward countdown of the end-of-level screens: counts down and then plays a rewarded ad on
// its own. On the level-complete screen the reward is 500 coins, on the level-failed screen a
// revive that restarts the level. The skip button stops it before it ends. It counts real time:
// the level behind it stays stopped.

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

class CountdownTimer : public engine::Component {
public:
    // Scene values.
    engine::Text* countdownText = nullptr;
    float countdownDuration = 3;
    engine::GameObject* myPanel = nullptr;
    engine::Image* fillImage = nullptr;
    engine::GameObject* afterReward = nullptr;
    bool ISlEVELcOMPLETE = false;  // level-complete screen (coins) or level-failed screen (revive)

    // State.
    float timer = 0;
    bool isCountdownActive = false;

    static constexpr int kCompleteReward = 500;

    // Engine hooks.
    void OnEnable() override;
    void Update() override;

    // The skip button.
    void MISSout();

    // Reward of the countdown's ad, run when it was earned.
    void OnRewardGranted();

private:
    void CountdownEnd();
};
