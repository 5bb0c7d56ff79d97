#pragma once
// The Google Mobile Ads client as the AdMob adapter uses it: initialisation, the main-thread
// dispatcher, full-screen ads (interstitial, rewarded, rewarded interstitial, app-open) and
// banner views. Provided through Ctx().Provide<platform::gma::AdsClient>(); the simulation in
// this folder is one implementation, a phone port another.

#include "platform/gma/GmaTypes.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Dispatcher;
}

namespace platform::gma {

// A loaded full-screen ad. It can be shown once; after the show it answers CanShowAd false.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;

    virtual AdFormat Format() const = 0;
    // The ad is loaded, not shown yet, not destroyed and not expired.
    virtual bool CanShowAd() const = 0;
    // Puts the ad on screen. `onUserEarnedReward` is used by the rewarded formats only and is
    // called when the user earns the reward, independently of the close.
    virtual void Show(std::function<void(const Reward&)> onUserEarnedReward = nullptr) = 0;
    virtual void Destroy() = 0;
    virtual std::string GetAdUnitID() const = 0;
    virtual ResponseInfo GetResponseInfo() const = 0;

    // Events, raised on the main thread when the client was told so.
    Signal<> OnAdFullScreenContentOpened;
    Signal<> OnAdFullScreenContentClosed;
    Signal<AdError> OnAdFullScreenContentFailed;
    Signal<> OnAdImpressionRecorded;
    Signal<AdValue> OnAdPaid;
};

// A banner view: created at a size and position, loaded with a request, shown and hidden.
class BannerView {
public:
    virtual ~BannerView() = default;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void SetPosition(AdPosition position) = 0;
    virtual void Destroy() = 0;
    virtual std::string GetAdUnitID() const = 0;
    virtual ResponseInfo GetResponseInfo() const = 0;
    virtual AdSize GetAdSize() const = 0;
    virtual AdPosition GetPosition() const = 0;
    virtual bool IsVisible() const = 0;

    Signal<> OnBannerAdLoaded;
    Signal<AdError> OnBannerAdLoadFailed;
    Signal<> OnAdImpressionRecorded;
    Signal<AdValue> OnAdPaid;
};

// Load completion: an ad, or none with an error (which a real client may leave out).
using FullScreenLoadCallback =
    std::function<void(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error)>;

class AdsClient {
public:
    virtual ~AdsClient() = default;

    // Initialises the client and its mediation adapters; the completion receives their states.
    virtual void Initialize(std::function<void(const InitializationStatus&)> onInitComplete) = 0;
    virtual bool IsInitialized() const = 0;
    // With true, every ad event is raised on the main thread (through the dispatcher).
    virtual void SetRaiseAdEventsOnMainThread(bool raise) = 0;
    // The main-thread dispatcher: work queued here runs on the main thread at the next frame.
    virtual engine::Dispatcher& MainThreadDispatcher() = 0;

    // Full-screen loads by unit id and request.
    virtual void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                    FullScreenLoadCallback onLoaded) = 0;
    virtual void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                                FullScreenLoadCallback onLoaded) = 0;
    virtual void LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                            FullScreenLoadCallback onLoaded) = 0;
    virtual void LoadAppOpenAd(const std::string& adUnitId, const AdRequest& request,
                               FullScreenLoadCallback onLoaded) = 0;

    // Banners.
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) = 0;
    // The anchored adaptive size for the current orientation at the given width.
    virtual AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) const = 0;
    // The screen width in density-independent pixels (for a full-width adaptive banner).
    virtual int ScreenWidth() const = 0;
};

}  // namespace platform::gma
