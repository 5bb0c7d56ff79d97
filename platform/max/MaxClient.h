#pragma once
// The AppLovin MAX client as the MAX adapter uses it: initialisation, the full-screen formats
// (interstitial, rewarded, app-open), banners and MRECs, and the mediation debugger.
// Provided through Ctx().Provide<platform::max::MaxClient>(); the simulation in this folder is
// one implementation, a phone port another. Every notification is raised on the main thread.

#include "platform/max/MaxTypes.h"

#include <string>
#include <vector>

namespace platform::max {

// One ad unit as the mediation debugger lists it.
struct UnitState {
    Format format = Format::Interstitial;
    std::string unitId;
    // "idle", "loading", "ready", "showing" (full-screen) or "destroyed", "loading", "loaded",
    // "failed" (ad views).
    std::string state;
    bool visible = false;  // ad views: shown on screen
};

class MaxClient {
public:
    virtual ~MaxClient() = default;

    // Initialisation; OnSdkInitializedEvent is raised once it completes.
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() const = 0;
    Notification<SdkConfiguration> OnSdkInitializedEvent;

    // Interstitials.
    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement = "",
                                  const std::string& customData = "") = 0;
    FullScreenNotifications Interstitial;

    // Rewarded ads.
    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = "",
                                const std::string& customData = "") = 0;
    FullScreenNotifications Rewarded;

    // App-open ads.
    virtual void LoadAppOpenAd(const std::string& adUnitId) = 0;
    virtual bool IsAppOpenAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowAppOpenAd(const std::string& adUnitId, const std::string& placement = "",
                               const std::string& customData = "") = 0;
    FullScreenNotifications AppOpen;

    // Banners. Creating a banner starts loading it; it stays hidden until shown.
    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                         const std::string& value) = 0;
    virtual void SetBannerWidth(const std::string& adUnitId, float widthDp) = 0;
    // Also sets the background colour of an MREC with that identifier.
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, Color color) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;
    virtual void UpdateBannerPosition(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void StartBannerAutoRefresh(const std::string& adUnitId) = 0;
    virtual void DestroyBanner(const std::string& adUnitId) = 0;
    AdViewNotifications Banner;

    // MRECs, the same way.
    virtual void CreateMRec(const std::string& adUnitId, AdViewPosition position) = 0;
    virtual void ShowMRec(const std::string& adUnitId) = 0;
    virtual void HideMRec(const std::string& adUnitId) = 0;
    virtual void UpdateMRecPosition(const std::string& adUnitId, AdViewPosition position) = 0;
    virtual void StartMRecAutoRefresh(const std::string& adUnitId) = 0;
    virtual void DestroyMRec(const std::string& adUnitId) = 0;
    AdViewNotifications MRec;

    // Mediation debugger: opening it lists every unit and its state (headless it is only
    // recorded; the desktop draws the list as an overlay while it is open).
    virtual void ShowMediationDebugger() = 0;
    virtual bool IsMediationDebuggerOpen() const = 0;
    virtual void CloseMediationDebugger() = 0;
    // Every unit the client has seen, in the order it first saw them.
    virtual std::vector<UnitState> UnitStates() const = 0;
};

}  // namespace platform::max
