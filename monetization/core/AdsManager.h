#pragma once
// The ad placement facade: the one entry point through which game code asks for ads. For every
// placement it holds a main and a fallback network and shows from whichever has an ad loaded.
//
// This is the facade's first cut: the instance and the three requests the level manager makes,
// with their final signatures. Until the network routing is in, each request only writes an
// information line naming itself (the level tests count them) and shows nothing, so no
// callback runs; in particular a reward is never granted.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <functional>

namespace KalvorSdk::Monetization {

// A parameterless callback; any may be absent.
using Callback = std::function<void()>;

class AdsManager : public engine::Component {
public:
    // The live facade; the first one created keeps it.
    static inline engine::Ref<AdsManager> Instance;

    // Engine hooks.
    void Awake() override;

    // Interstitials. `adIndex` is accepted and not used.
    void ShowInterstitial(int adIndex, bool reload, Callback onAdOpen = {}, Callback onAdClose = {},
                          Callback onViewFail = {});
    // The timed interstitial of the splash and the gameplay scene; every argument is accepted and
    // not used.
    void ShowInterstitial_Splash_Gameplay(int adIndex, bool reload, Callback onAdOpen = {},
                                          Callback onAdClose = {}, Callback onViewFail = {});

    // Rewarded ads. `onRewardGranted` runs only when the reward is earned.
    void ShowRewarded(int adIndex, bool reload, Callback onViewSuccess = {}, Callback onAdClose = {},
                      Callback onViewFail = {}, Callback onRewardGranted = {});
};

}  // namespace KalvorSdk::Monetization
