#pragma once
// The game's side of the daily rewards: learns which day was claimed, pays that day's coins with
// the claim (one saved change, so a crash or a closed canvas loses neither), offers to double
// them once for a rewarded ad, flies the day's coins out and closes the rewards canvas.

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
    // The claim whose coins an earned ad may still double (0: none); each claim counts up.
    int doubleOffered = 0;

    static constexpr float kCloseDelay = 2.5f;
    static constexpr float kCoinsAnimationLife = 4;

    // Engine hooks.
    void OnEnable() override;
    void OnDisable() override;

    // The component's prize-claimed handler: pays the day's coins and saves them with the claim.
    void OnClaimPrizeDailyRewards(int day);

    // Offer panel buttons. NO THANKS keeps the coins already paid; x2 pays them once more when
    // the ad's reward arrives, at most once per claim.
    void SkipDoubleReward();
    void DoubleReward();
    // Reward of DoubleReward for claim `claim`, run when the rewarded ad was earned.
    void OnDoubleRewardGranted(int claim);

    // Steps.
    void enableCoinsAnimation(int day);
    void closeDailyRewardCanvasAfter2Sec();

private:
    void CoinsPaid();
    void CloseOffer();
    int handlerId_ = 0;
    int claims_ = 0;
};
