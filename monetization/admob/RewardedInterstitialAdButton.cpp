/*
 * Binds the shared button flow to AdManager's rewarded interstitial calls. Display also passes a
 * reward callback made from this button.
 */
#include "monetization/admob/RewardedInterstitialAdButton.h"

namespace KalvorSdk::AdMob {

void RewardedInterstitialAdButton::LoadAd() { LoadThrough(&AdManager::LoadRewardedInterstitialAd); }

void RewardedInterstitialAdButton::DisplayAd() {
    DisplayThrough(&AdManager::InstantRewardedInterstitialAd, &AdManager::DisplayRewardedInterstitialAd,
                   FireReward(this));
}

}  // namespace KalvorSdk::AdMob
