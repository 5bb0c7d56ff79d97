// The facade's networks, readiness and availability queries, dispatchers, analytics and
// banners with MRECs.

#include "monetization/core/AdsManager.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "monetization/admob/AdManager.h"
#include "monetization/admob/AppOpenedAd.h"
#include "monetization/admob/RewardeddAd.h"
#include "monetization/applovin/AppOpenAd.h"
#include "monetization/applovin/ApplovinManager.h"
#include "monetization/applovin/InterstitialAd.h"
#include "monetization/applovin/RewardedAd.h"
#include "monetization/core/AdsHandler.h"
#include "monetization/core/AdsManagerNetworks.h"
#include "monetization/core/FirebaseManager.h"

#include <algorithm>

namespace KalvorSdk::Monetization {

void AdsManager::Awake() {
    // A later copy leaves the live facade in place and lives on beside it, start-up included.
    if (!Instance) Instance = this;
    restricted_ = RestrictBackgroundAppOpenForFallback();
    DontDestroyOnLoad();
    StartCoroutine(StartUp());
}

void AdsManager::Start() {
    // The adapters may have been built after the facade in the same scene; take the flag now.
    if (!restricted_) restricted_ = RestrictBackgroundAppOpenForFallback();
}

// Readiness and availability.

bool AdsManager::CheckCanShowAd(AD_TYPE adType) const {
    switch (adType) {
        case AD_TYPE::ADMOB: {
            const AdMob::AdManager* admob = Networks::AdMobAdapter();
            return admob && admob->CanShowAd();
        }
        case AD_TYPE::APPLOVIN: {
            const AppLovin::ApplovinManager* max = Networks::MaxAdapter();
            return max && max->_initialized;
        }
    }
    return false;
}

bool AdsManager::IsOnline(const AD_Type& pair) const {
    return CheckCanShowAd(pair.Main_Ad) || CheckCanShowAd(pair.Fallback_Ad);
}

bool AdsManager::IsBannerAvailable(AD_TYPE adType, int adIndex) const {
    switch (adType) {
        case AD_TYPE::ADMOB: {
            const AdMob::AdManager* admob = Networks::AdMobAdapter();
            return admob && admob->IsBannerAvailable(adIndex);
        }
        case AD_TYPE::APPLOVIN: {
            const AppLovin::ApplovinManager* max = Networks::MaxAdapter();
            return max && max->IsBannerAvailable(adIndex);
        }
    }
    return false;
}

bool AdsManager::IsMRectBannerAvailable(AD_TYPE adType, int adIndex) const {
    switch (adType) {
        case AD_TYPE::ADMOB: {
            // AdMob has no MREC format of its own: its MREC is one of its banners.
            const AdMob::AdManager* admob = Networks::AdMobAdapter();
            return admob && admob->IsBannerAvailable(adIndex);
        }
        case AD_TYPE::APPLOVIN: {
            const AppLovin::ApplovinManager* max = Networks::MaxAdapter();
            return max && max->IsMRectBannerAvailable(adIndex);
        }
    }
    return false;
}

bool AdsManager::IsInterstitialAvailable(AD_TYPE adType) const {
    switch (adType) {
        case AD_TYPE::ADMOB: {
            const AdMob::AdManager* admob = Networks::AdMobAdapter();
            return admob && admob->IsInterstitialAvailable(-1);
        }
        case AD_TYPE::APPLOVIN: {
            const AppLovin::ApplovinManager* max = Networks::MaxAdapter();
            return max && max->_interstitialAd && max->_interstitialAd->IsAdAvailable(-1);
        }
    }
    return false;
}

bool AdsManager::Check_Any_Interstitial_Available() const {
    return IsInterstitialAvailable(Interstitial_Type.Main_Ad) ||
           IsInterstitialAvailable(Interstitial_Type.Fallback_Ad);
}

bool AdsManager::IsRewardedAvailable(AD_TYPE adType) const {
    switch (adType) {
        case AD_TYPE::ADMOB: {
            const AdMob::AdManager* admob = Networks::AdMobAdapter();
            return admob && admob->_rewardeddAd && admob->_rewardeddAd->IsAdAvailable(-1);
        }
        case AD_TYPE::APPLOVIN: {
            const AppLovin::ApplovinManager* max = Networks::MaxAdapter();
            return max && max->_rewardedAd && max->_rewardedAd->IsAdAvailable(-1);
        }
    }
    return false;
}

bool AdsManager::Check_Rewarded_Available() const {
    return IsRewardedAvailable(RVD_Type.Main_Ad) || IsRewardedAvailable(RVD_Type.Fallback_Ad);
}

bool AdsManager::IsAppOpenAvailable(AD_TYPE adType) const {
    switch (adType) {
        case AD_TYPE::ADMOB: {
            const AdMob::AdManager* admob = Networks::AdMobAdapter();
            return admob && admob->_appOpenedAd && admob->_appOpenedAd->IsAdAvailable(-1);
        }
        case AD_TYPE::APPLOVIN: {
            const AppLovin::ApplovinManager* max = Networks::MaxAdapter();
            return max && max->_appOpenAd && max->_appOpenAd->IsAdAvailable(-1);
        }
    }
    return false;
}

// Dispatchers.

void AdsManager::ToggleBanner(AD_TYPE adType, int adIndex, bool show) {
    switch (adType) {
        case AD_TYPE::ADMOB:
            if (auto* admob = Networks::AdMobAdapter()) admob->ToggleBannerAd(adIndex, show);
            break;
        case AD_TYPE::APPLOVIN:
            if (auto* max = Networks::MaxAdapter()) max->ToggleBannerAd(adIndex, show);
            break;
    }
}

void AdsManager::ToggleMRectBanner(AD_TYPE adType, int /*adIndex*/, bool show) {
    switch (adType) {
        case AD_TYPE::ADMOB:
            if (auto* admob = Networks::AdMobAdapter())
                admob->ToggleBannerAd(Networks::kAdMobMRectIndex, show);
            break;
        case AD_TYPE::APPLOVIN:
            if (auto* max = Networks::MaxAdapter()) max->ToggleMRectBannerAd(0, show);
            break;
    }
}

void AdsManager::ToggleBannerPosition(int adIndex, platform::gma::AdPosition adPosition,
                                      platform::max::BannerPosition bannerPosition) {
    if (auto* admob = Networks::AdMobAdapter()) admob->SetBannerAdPosition(adIndex, adPosition);
    if (auto* max = Networks::MaxAdapter()) max->SetBannerAdPosition(adIndex, bannerPosition);
}

void AdsManager::ToggleMRectBannerPosition(int adIndex, platform::gma::AdPosition adPosition,
                                           platform::max::AdViewPosition bannerPosition) {
    if (auto* admob = Networks::AdMobAdapter()) admob->SetBannerAdPosition(adIndex, adPosition);
    if (auto* max = Networks::MaxAdapter()) max->SetMRectBannerAdPosition(adIndex, bannerPosition);
}

// Analytics.

void AdsManager::LogEvent(const std::string& eventName) { Networks::LogAnalytics(eventName); }

void AdsManager::LogEvent(const std::string& eventName, const engine::GameObject* sender) {
    if (auto* firebase = Firebase::FirebaseManager::Main.Get()) firebase->LogEvent(eventName, sender);
}

bool AdsManager::AllAds() const {
    auto* firebase = Firebase::FirebaseManager::Main.Get();
    return firebase && firebase->GetBool("allads");
}

void AdsManager::LogCall(const std::string& call, const AD_Type& pair) {
    LogEvent(call);
    LogEvent((IsOnline(pair) ? "online_" : "offline_") + call);
}

void AdsManager::CountRequest(std::string_view operation) {
    auto it = requests_.find(operation);
    if (it == requests_.end()) it = requests_.emplace(std::string(operation), 0).first;
    ++it->second;
}

int AdsManager::Requests(std::string_view operation) const {
    const auto it = requests_.find(operation);
    return it == requests_.end() ? 0 : it->second;
}

// Banners and MRECs. A banner slot is never shown on both networks at once: an index goes to
// the main network when that network has its banner loaded, or when neither has it (the adapter
// remembers the request and shows the banner once it loads); to the fallback network only when
// the fallback has it loaded and the main network does not.

void AdsManager::ShowBanner(int adIndex) {
    CountRequest("ShowBanner");
    if (!AllAds()) return;
    LogCall("banner_call", Banner_Type);
    if (std::find(shownBanners_.begin(), shownBanners_.end(), adIndex) == shownBanners_.end())
        shownBanners_.push_back(adIndex);
    const bool routed = std::find(bannerList.begin(), bannerList.end(), adIndex) != bannerList.end();
    if (routed) {
        // The index stays with the fallback network until it is hidden.
        ToggleBanner(Banner_Type.Fallback_Ad, adIndex, true);
        return;
    }
    if (IsBannerAvailable(Banner_Type.Main_Ad, adIndex) ||
        !IsBannerAvailable(Banner_Type.Fallback_Ad, adIndex)) {
        ToggleBanner(Banner_Type.Main_Ad, adIndex, true);
        return;
    }
    bannerList.push_back(adIndex);
    ToggleBanner(Banner_Type.Fallback_Ad, adIndex, true);
}

void AdsManager::HideBanner(int adIndex) {
    CountRequest("HideBanner");
    LogCall("hide_banner_call", Banner_Type);
    ToggleBanner(Banner_Type.Main_Ad, adIndex, false);
    ToggleBanner(Banner_Type.Fallback_Ad, adIndex, false);
    const auto it = std::find(bannerList.begin(), bannerList.end(), adIndex);
    if (it != bannerList.end()) bannerList.erase(it);
    const auto shown = std::find(shownBanners_.begin(), shownBanners_.end(), adIndex);
    if (shown != shownBanners_.end()) shownBanners_.erase(shown);
}

bool AdsManager::MRectLoaded(AD_TYPE adType) const {
    // The AdMob MREC is its banner 2: another AdMob banner being loaded says nothing about it.
    return IsMRectBannerAvailable(adType, adType == AD_TYPE::ADMOB ? Networks::kAdMobMRectIndex : -1);
}

void AdsManager::ShowMRectBanner(int /*adIndex*/) {
    CountRequest("ShowMRectBanner");
    if (!AllAds()) return;
    LogCall("mrect_banner_call", MRectBanner_Type);
    mrecShown_ = true;
    const AD_TYPE main = MRectBanner_Type.Main_Ad;
    const AD_TYPE fallback = MRectBanner_Type.Fallback_Ad;
    const bool toMain = MRectLoaded(main) || !MRectLoaded(fallback);
    // One MREC at a time: the other network's is put away first.
    if (main != fallback) ToggleMRectBanner(toMain ? fallback : main, 0, false);
    ToggleMRectBanner(toMain ? main : fallback, 0, true);
}

void AdsManager::HideMRectBanner(int /*adIndex*/) {
    CountRequest("HideMRectBanner");
    // The MREC hide logs the banner hide's events.
    LogCall("hide_banner_call", MRectBanner_Type);
    mrecShown_ = false;
    ToggleMRectBanner(MRectBanner_Type.Main_Ad, 0, false);
    ToggleMRectBanner(MRectBanner_Type.Fallback_Ad, 0, false);
}

// Banners around full-screen ads.

void AdsManager::HoldBannersForFullScreen() {
    if (bannersHeld_) return;  // already put away for the ad that is coming
    bannersHeld_ = true;
    heldBanners_ = shownBanners_;
    heldMrec_ = mrecShown_;
    if (AdsHandler* handler = AdsHandler::Instance.Get()) {
        handler->HideAdaptiveBanner(1);
        handler->HideMRectBanner(-1);
        handler->HideSmartBanner(0);
    }
    // Slots the driver does not name go too.
    const std::vector<int> rest = shownBanners_;
    for (int index : rest) HideBanner(index);
    if (mrecShown_) HideMRectBanner(-1);
}

bool AdsManager::RestoreBannersAfterFullScreen() {
    if (!bannersHeld_) return false;
    bannersHeld_ = false;
    const std::vector<int> banners = std::move(heldBanners_);
    heldBanners_.clear();
    for (int index : banners) ShowBanner(index);
    if (heldMrec_) ShowMRectBanner(-1);
    heldMrec_ = false;
    return true;
}

}  // namespace KalvorSdk::Monetization
