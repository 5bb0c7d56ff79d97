#pragma once
// The scene ad driver: the thin, scene-facing front of the ad facade. Scene components, button
// events and the app-open units call it instead of the facade.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace KalvorSdk {

class AdsHandler : public engine::Component {
public:
    // The most recently created driver; every caller goes through it.
    static inline engine::Ref<AdsHandler> Instance;

    // Engine hooks.
    void Awake() override;

    // Banner slots: 0 is the standard banner, 1 the adaptive banner.
    virtual void ShowSmartBanner(int adIndex);
    virtual void ShowAdaptiveBanner(int adIndex);
};

}  // namespace KalvorSdk
