#pragma once
// The scene ad driver: the thin, scene-facing front of the ad facade. Scene components, button
// events and the app-open units call it instead of the facade. It names the banner slots (0 the
// standard banner, 1 the adaptive banner, -1 the default MREC), turns one screen position into
// both networks' codes, asks for an app-open ad when the application returns to the foreground
// (at most once per 5 seconds of real time), and raises `onNetworksInitialized` once the
// facade's ad-loading wait has ended. Every outcome is the facade's; the driver adds no checks.
// A full-screen ad of our own pauses the application too: the return that follows its close
// is not a return from the background and asks for nothing.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "platform/gma/GmaTypes.h"
#include "platform/max/MaxTypes.h"

namespace KalvorSdk {

class AdsHandler : public engine::Component {
public:
    // Scene values.
    engine::SceneEvent onNetworksInitialized;  // raised once the facade's ad-loading wait has ended

    // The most recently created driver; every caller goes through it.
    static inline engine::Ref<AdsHandler> Instance;

    // State.
    platform::gma::AdPosition adPosition = platform::gma::AdPosition::Bottom;  // last position asked for
    platform::max::BannerPosition bannerPosition =
        platform::max::BannerPosition::BottomCenter;  // its MAX code
    bool appOpen = false;         // a foreground return asked for an app-open ad less than 5 s ago
    bool _pausedByOwnAd = false;  // the running pause began under one of our full-screen ads

    // Seconds of real time between two foreground app-open requests.
    static constexpr float kAppOpenGuardSeconds = 5.0f;

    // Engine hooks.
    void Awake() override;
    void OnApplicationPause(bool paused) override;

    // Banner slots. HideSmartBanner always hides the standard banner 0. Virtual so that a test
    // can record what the app-open units ask for.
    virtual void ShowSmartBanner(int adIndex);
    virtual void HideSmartBanner(int adIndex);
    virtual void ShowAdaptiveBanner(int adIndex);
    virtual void HideAdaptiveBanner(int adIndex);
    virtual void ShowMRectBanner(int adIndex);
    virtual void HideMRectBanner(int adIndex);
    // Both move the adaptive banner 1; the top-right one places it at the top centre.
    void UpdateAdaptiveBannerPosition_TopRight();
    void UpdateAdaptiveBannerPosition_BottomCenter();

    // Scene buttons.
    void AppOpen();
    void Interstitial();
    void Interstitial_Splash_Gameplay();
    // A rewarded ad whose reward only writes "Rewarded" to the log.
    void RVD();
    void MaxDebugger();

    // Remembers an AdMob position code and maps it to the MAX code; an unknown code keeps the
    // previous MAX code.
    void SetBannerPosition(int pos);
    void UpdateBannerPosition_TopRight(int adIndex, int pos);
    void UpdateBannerPosition_BottomCenter(int adIndex, int pos);

private:
    // One of our full-screen ads (of either network, app-open included) is on screen or opening.
    bool OwnFullScreenAdUp() const;
    engine::Routine StartUp();
    engine::Routine AppOpenGuard();
};

}  // namespace KalvorSdk
