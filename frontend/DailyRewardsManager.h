#pragma once
// The game's side of the daily rewards: learns which day was claimed, pays that day's coins (or
// twice them after a rewarded ad), flies the day's coins out and closes the rewards canvas.

#include "engine/core/Component.h"

namespace engine {
class Transform;
}
namespace cellbreak {
class DailyRewardsInterface;
}

class DailyRewardsManager : public engine::Component {
public:
    // Scene values.
    cellbreak::DailyRewardsInterface* dailyRewardsInterface = nullptr;
    engine::Transform* dailyRewAnimTargetPos = nullptr;  // where the coin sprites fly to

    // State.
    int myday = 0;  // the day last claimed

    static constexpr float kCloseDelay = 2.5f;
    static constexpr float kCoinsAnimationLife = 4;

    // Engine hooks.
    void OnEnable() override;
    void OnDisable() override;

    // The component's prize-claimed handler.
    void OnClaimPrizeDailyRewards(int day);

    // Offer panel buttons.
    void SkipDoubleReward();
    void DoubleReward();
    // Reward of DoubleReward, run when the rewarded ad was earned.
    void OnDoubleRewardGranted();

    // Steps.
    void enableCoinsAnimation(int day);
    void closeDailyRewardCanvasAfter2Sec();

private:
    void Pay(int multiplier);
    int handlerId_ = 0;
};
