#pragma once
// A gameplay overlay panel's banners: while the panel is shown the standard banner gives way to
// the MREC and the adaptive banner, and the level's timed interstitial is held back; when it
// closes the standard banner returns and the adaptive banner stays up at the bottom centre.

#include "engine/core/Component.h"

namespace KalvorSdk::Monetization {

// The level manager's side of the hold: the monetization library never links the game, so the
// level manager implements this next to GameplayAdTimer and the panel finds it through the
// timer's registration.
class GameplayAdGate {
public:
    virtual ~GameplayAdGate() = default;
    // Whether the countdown to the timed interstitial may run (`canShowAd`).
    virtual void SetCanShowAd(bool canShowAd) = 0;

    // The registered level manager's gate, or null.
    static GameplayAdGate* Current();
};

}  // namespace KalvorSdk::Monetization

namespace KalvorSdk {

class showGamePlayBanners : public engine::Component {
public:
    // Engine hooks.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace KalvorSdk
