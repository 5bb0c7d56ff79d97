#pragma once
// A scene button that loads and shows an AdMob rewarded interstitial through the manager.

#include "monetization/admob/AdMobButton.h"

namespace KalvorSdk::AdMob {

class RewardedInterstitialAdButton : public AdMobButton {
public:
    engine::SceneEvent _onRewardGranted;

    void LoadAd() override;
    void DisplayAd() override;
};

}  // namespace KalvorSdk::AdMob
