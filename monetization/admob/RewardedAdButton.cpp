/*
 * Binds the shared button flow to AdManager's rewarded calls, adding a reward callback made from
 * this button.
 */
#include "monetization/admob/RewardedAdButton.h"

namespace KalvorSdk::AdMob {

void RewardedAdButton::LoadAd() { LoadThrough(&AdManager::LoadRewardedAd); }

void RewardedAdButton::DisplayAd() {
    DisplayThrough(&AdManager::InstantRewardedAd, &AdManager::DisplayRewardedAd, FireReward(this));
}

}  // namespace KalvorSdk::AdMob
