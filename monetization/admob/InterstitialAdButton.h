#pragma once
// A scene button that loads and shows an AdMob interstitial through the manager.

#include "monetization/admob/AdMobButton.h"

namespace KalvorSdk::AdMob {

class InterstitialAdButton : public AdMobButton {
public:
    void LoadAd() override;
    void DisplayAd() override;
};

}  // namespace KalvorSdk::AdMob
