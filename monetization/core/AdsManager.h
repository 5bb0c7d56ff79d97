#pragma once
// The ad placement facade: the one entry point through which game code asks for ads. For every
// placement it holds a main and a fallback network; it shows from whichever has an ad loaded,
// hands a failed main-network show to the fallback network, and logs an analytics event for
// every request and for the outcome of every fallback show. The network work is done by the
// AdMob adapter (AdManager::Main) and the MAX adapter (ApplovinManager::Main).
//
// Split by topic: AdsManager.cpp (networks, queries, banners and MRECs),
// AdsManager_fullscreen.cpp (interstitials, rewarded ads, the unique-click window),
// AdsManager_flows.cpp (start-up, app-open ads, the splash/gameplay interstitial, the
// ad-loading wait and its time-out).
//
// A request that no network can serve ends after its events and runs none of the caller's
// callbacks; callers never wait for one.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "platform/gma/GmaTypes.h"
#include "platform/max/MaxTypes.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

namespace KalvorSdk::Monetization {

// A parameterless callback; any may be absent.
using Callback = std::function<void()>;

// The ad network. Any other value stands for no network: operations on it do nothing and
// queries about it answer false.
enum class AD_TYPE : int { ADMOB = 0, APPLOVIN = 1 };

// The two networks of one placement.
struct AD_Type {
    AD_TYPE Main_Ad = AD_TYPE::ADMOB;
    AD_TYPE Fallback_Ad = AD_TYPE::APPLOVIN;
};

class AdsManager : public engine::Component {
public:
    // Scene values: the network pairs of the placements.
    AD_Type Banner_Type;
    AD_Type MRectBanner_Type;
    AD_Type Appopen_Type;
    AD_Type Interstitial_Type;
    AD_Type RVD_Type;
    AD_Type Interstitial_Type_Splash_GamePlay;
    float EventTimerVal = 3.0f;                 // seconds of scaled time in one unique-click window
    engine::Ref<engine::GameObject> loadingAd;  // overlay shown before the gameplay interstitial
    // Raised when a rewarded request finds no ad to show on either network (the scene binds the
    // "no video ad is ready" notice to it).
    engine::SceneEvent onRewardedNotAvailable;

    // The live facade; the first one created keeps it.
    static inline engine::Ref<AdsManager> Instance;

    // State.
    int AdNotAvailable = 0;             // consecutive online rewarded requests that found no ad anywhere
    bool timeFinished = false;          // the ad-loading time-out has passed (never returns to false)
    float EventTimer = 0.0f;            // game time since the running unique-click window opened
    bool IsEventTimerDeactive = false;  // a unique-click window is running
    std::vector<int> bannerList;        // banner indices routed to the fallback network
    engine::RoutineHandle _appOpenAdNotAvailableRoutine;  // the one running app-open retry, if any

    // Engine hooks.
    void Awake() override;
    void Start() override;

    // Readiness: AdMob is ready when AdManager::Main->CanShowAd(), MAX when it has initialised.
    bool CheckCanShowAd(AD_TYPE adType) const;
    bool CanShow_Main_Ads(AD_TYPE adType) const { return CheckCanShowAd(adType); }
    // The main interstitial network is ready.
    bool CanShow_Ads() const { return CheckCanShowAd(Interstitial_Type.Main_Ad); }

    // Availability queries; -1 is the adapter's own choice (banners: any banner).
    bool IsBannerAvailable(AD_TYPE adType, int adIndex) const;
    bool Check_Banner_Avaiable(AD_TYPE adType, int adIndex) const {
        return IsBannerAvailable(adType, adIndex);
    }
    bool IsMRectBannerAvailable(AD_TYPE adType, int adIndex) const;
    bool Check_MRectBanner_Avaiable(AD_TYPE adType, int adIndex) const {
        return IsMRectBannerAvailable(adType, adIndex);
    }
    bool IsInterstitialAvailable(AD_TYPE adType) const;
    bool Check_Interstitial_Available(AD_TYPE adType) const { return IsInterstitialAvailable(adType); }
    bool Check_Any_Interstitial_Available() const;
    bool IsRewardedAvailable(AD_TYPE adType) const;
    bool Check_Rewarded_Available(AD_TYPE adType) const { return IsRewardedAvailable(adType); }
    bool Check_Rewarded_Available() const;
    bool IsAppOpenAvailable(AD_TYPE adType) const;
    bool Check_AppOpen_Available(AD_TYPE adType) const { return IsAppOpenAvailable(adType); }

    // Dispatchers to one network (positions move the view on both networks).
    void ToggleBanner(AD_TYPE adType, int adIndex, bool show);
    // `adIndex` is not used: the AdMob MREC is its banner 2, the MAX MREC its unit 0.
    void ToggleMRectBanner(AD_TYPE adType, int adIndex, bool show);
    void ToggleBannerPosition(int adIndex, platform::gma::AdPosition adPosition,
                              platform::max::BannerPosition bannerPosition);
    void ToggleMRectBannerPosition(int adIndex, platform::gma::AdPosition adPosition,
                                   platform::max::AdViewPosition bannerPosition);

    // Analytics, forwarded to FirebaseManager::Main.
    void LogEvent(const std::string& eventName);
    void LogEvent(const std::string& eventName, const engine::GameObject* sender);

    // Banners and MRECs. The Show operations do nothing while the remote "allads" is false;
    // the Hide operations always hide on both networks. MREC indices are accepted and not used.
    void ShowBanner(int adIndex);
    void HideBanner(int adIndex);
    void ShowMRectBanner(int adIndex);
    void HideMRectBanner(int adIndex);

    // Interstitials, always shown at index 0 of the chosen network; `adIndex` is not used.
    void ShowInterstitial(int adIndex, bool reload, Callback onAdOpen = {}, Callback onAdClose = {},
                          Callback onViewFail = {});
    // Shows on one network; a non-empty `FirebaseKey` is logged, and again with "_showed",
    // "_close" or "_failed" as the ad opens, closes or fails.
    void Show_Interstitial(AD_TYPE ad_Type, int adIndex, bool reload, Callback onAdOpen, Callback onAdClose,
                           Callback onViewFail, const std::string& FirebaseKey);

    // Rewarded ads. `onRewardGranted` runs only when the reward is earned.
    void ShowRewarded(int adIndex, bool reload, Callback onViewSuccess = {}, Callback onAdClose = {},
                      Callback onViewFail = {}, Callback onRewardGranted = {});
    void Show_Rewarded(AD_TYPE ad_Type, int adIndex, bool reload, Callback onViewSuccess, Callback onAdClose,
                       Callback onViewFail, Callback onRewardGranted, const std::string& FirebaseKey);
    // The rewarded click events; "Game_RVD_Online_Unq_Click" at most once per window.
    void RVD_OnlineOffline_Events();
    // Opens a unique-click window without logging.
    void StartEventTimer();

    // App-open ads.
    // Keeps the fallback network's app-open ad from showing by itself on a return from the
    // background; true when the fallback adapter was there to take the flag.
    bool RestrictBackgroundAppOpenForFallback();
    // Loads app-open ads on one network once it has initialised.
    engine::RoutineHandle LoadAppOpen(AD_TYPE ad_Type, int adIndex, bool reload);
    // No full-screen ad of either network is on screen or opening (FullScreenArbiter).
    bool CanShowAppOpen() const;
    // The app-open request of game code and the scene ad driver; the callback is not used.
    void Show_AppOpen(Callback onAppOpenAdNotAvailabl);
    void Show_AppOpen(AD_TYPE adType);

    // The timed interstitial of the splash and the gameplay scene; every argument is accepted and
    // not used (it always runs with index -1, reload true and no callbacks).
    void ShowInterstitial_Splash_Gameplay(int adIndex, bool reload, Callback onAdOpen = {},
                                          Callback onAdClose = {}, Callback onViewFail = {});
    // Show_Interstitial for the splash/gameplay pair.
    void Show_Interstitial_SplashGamePlay(AD_TYPE ad_Type, int adIndex, bool reload, Callback onAdOpen,
                                          Callback onAdClose, Callback onViewFail,
                                          const std::string& FirebaseKey);

    // Routines of the facade object.
    // The wait the scene ad driver runs before it declares the networks initialised.
    engine::Routine WaitForAdLoading();
    // Sets timeFinished after 15 seconds of real time.
    engine::Routine TimeOutCheck();
    // The single app-open retry on the fallback network.
    engine::Routine AppOpenAdNotAvailable();

    // Banners around full-screen ads. Hold hides every banner slot the game has shown (once;
    // a second hold keeps the first snapshot); Restore shows exactly those again and answers
    // whether there was a hold to restore.
    void HoldBannersForFullScreen();
    bool RestoreBannersAfterFullScreen();
    bool BannersHeld() const { return bannersHeld_; }
    // The banner slots the game has asked to show and not hidden since, and the MREC's.
    const std::vector<int>& ShownBanners() const { return shownBanners_; }
    bool MRectShown() const { return mrecShown_; }

    // Diagnostics: how often a placement operation was asked for ("ShowInterstitial", ...),
    // whether or not it could be served.
    int Requests(std::string_view operation) const;
    const std::map<std::string, int, std::less<>>& RequestCounts() const { return requests_; }

    // Seconds of real time the overlay stays up before the gameplay interstitial is asked for,
    // and the wait before it in other scenes.
    static constexpr float kOverlaySeconds = 3.0f;
    static constexpr float kSplashWaitSeconds = 1.0f;
    static constexpr float kOverlayTailSeconds = 0.5f;
    static constexpr float kTimeOutSeconds = 15.0f;
    static constexpr float kAppOpenRetrySeconds = 0.1f;  // real time

private:
    engine::Routine StartUp();
    engine::Routine LoadAppOpenRoutine(AD_TYPE ad_Type, int adIndex, bool reload);
    engine::Routine SplashGameplayInterstitial(int adIndex, bool reload);
    engine::Routine EventTimerWindow();
    // Updates EventTimer from the clock; true once EventTimerVal has passed since the window opened.
    bool EventWindowOver();

    // The placement is online when its main or fallback network is ready.
    bool IsOnline(const AD_Type& pair) const;
    // The remote "allads" switch; false without a remote-config manager.
    bool AllAds() const;
    // The network can show a loaded interstitial or rewarded ad now: it is ready and the unit
    // its show takes (the last used one) holds an ad.
    bool CanServeInterstitial(AD_TYPE adType) const;
    bool CanServeRewarded(AD_TYPE adType) const;
    // The network's MREC is loaded (AdMob: its banner 2).
    bool MRectLoaded(AD_TYPE adType) const;
    // Logs `call`, then "online_" + call or "offline_" + call.
    void LogCall(const std::string& call, const AD_Type& pair);
    // Starts the retry routine unless one is running.
    void OnAppOpenNotAvailable();
    void CountRequest(std::string_view operation);

    bool restricted_ = false;
    engine::RoutineHandle eventTimerRoutine_;
    double eventWindowStart_ = 0;  // game time of the click that opened the unique-click window
    // Banner slots the game has asked to show and not hidden since (MREC apart), and the
    // snapshot a full-screen ad holds.
    std::vector<int> shownBanners_;
    bool mrecShown_ = false;
    bool bannersHeld_ = false;
    std::vector<int> heldBanners_;
    bool heldMrec_ = false;
    // The time scale when the app-open request that the running retry follows found no ad.
    float retryTimeScale_ = 1.0f;
    std::map<std::string, int, std::less<>> requests_;
};

}  // namespace KalvorSdk::Monetization
