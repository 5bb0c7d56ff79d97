#include "monetization/admob/RewardedAdButton.h"

namespace KalvorSdk::AdMob {

namespace {

// The reward event of a rewarded button, fired when the callback runs.
template <class Button>
Callback FireReward(Button* button) {
    return [self = engine::Ref<Button>(button)] {
        if (auto* b = self.Get()) b->_onRewardGranted.Invoke();
    };
}

}  // namespace

void RewardedAdButton::LoadAd() {
    if (auto* manager = AdManager::Main.Get())
        manager->LoadRewardedAd(_adIndex, FireEvent(&AdMobButton::_onAdRequested),
                                FireEvent(&AdMobButton::_onLoadSuccess),
                                FireEvent(&AdMobButton::_onLoadFail));
}

void RewardedAdButton::DisplayAd() {
    auto* manager = AdManager::Main.Get();
    if (!manager) return;
    if (_loadingType == LoadingTypes::Instant) {
        manager->InstantRewardedAd(
            _adIndex, FireEvent(&AdMobButton::_onAdRequested), FireEvent(&AdMobButton::_onLoadSuccess),
            FireEvent(&AdMobButton::_onLoadFail), FireEvent(&AdMobButton::_onAdOpen),
            FireEvent(&AdMobButton::_onAdClose), FireEvent(&AdMobButton::_onViewSuccess),
            FireEvent(&AdMobButton::_onViewFail), FireReward(this));
        return;
    }
    manager->DisplayRewardedAd(_adIndex, _reload, FireEvent(&AdMobButton::_onAdOpen),
                               FireEvent(&AdMobButton::_onAdClose), FireEvent(&AdMobButton::_onViewSuccess),
                               FireEvent(&AdMobButton::_onViewFail), FireReward(this));
}

}  // namespace KalvorSdk::AdMob
