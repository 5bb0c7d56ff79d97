#pragma once
// The MAX banners: creates a unit's banner view when asked to load it, keeps it hidden when it
// reports loaded unless the facade has asked to show it (so a MAX banner never appears beside
// AdMob's in the same slot by itself), shows, hides, moves and destroys it, and reports its
// revenue. One configured unit is a fixed-width banner; every other banner is adaptive.
// MRectBannerAd follows the same design.

#include "engine/core/Component.h"
#include "monetization/applovin/MaxAdSupport.h"
#include "platform/max/MaxTypes.h"

#include <map>
#include <string>
#include <vector>

namespace KalvorSdk::AppLovin {

class BannerrAd;

// The message the out-of-range toggles and moves append to their line.
inline constexpr const char* kIndexOutOfRangeMessage =
    "Index was out of range. Must be non-negative and less than the size of the collection. (Parameter "
    "'index')";

// One MAX banner unit.
struct BannerAdUnit {
    // Scene values.
    std::string AdUnitID;
    platform::max::BannerPosition _bannerPosition = platform::max::BannerPosition::BottomCenter;
    platform::max::Color _backgroundColor;

    // State.
    Callback _onBannerAdLoadSuccess;
    Callback _onBannerAdLoadFail;
    // Loaded since its last failure or destruction.
    bool isBannerLoaded = false;
    // The facade has asked to show it: a banner that (re)loads shows only then, else it is
    // hidden at once. Kept across loads and refreshes; cleared by a destroy.
    bool _showRequested = false;

    // Unit operations, run through the component that holds the unit.
    void LoadBannerAd(BannerrAd& owner, Callback onBannerAdLoadSuccess, Callback onBannerAdLoadFail);
    void LoadBannerAdWithPosition(BannerrAd& owner, Callback onBannerAdLoadSuccess,
                                  Callback onBannerAdLoadFail, platform::max::BannerPosition bannerPosition);
    void ShowBannerAd(BannerrAd& owner);
    void ToggleBannerAd(BannerrAd& owner, bool show);
    void SetBannerPosition(BannerrAd& owner, platform::max::BannerPosition bannerPosition);
    bool CanShowBannerAd() const { return isBannerLoaded; }
    // Destroys the banner and creates it again at the top left, without callbacks.
    void DestroyBannerAd(BannerrAd& owner);
    void OnBannerAdLoadSuccess(BannerrAd& owner);
    void OnBannerAdLoadFail();
};

class BannerrAd : public engine::Component {
public:
    // Scene values.
    std::vector<BannerAdUnit> _bannerAdUnits;
    // The one unit loaded as a fixed-width banner (configuration).
    std::string _fixedWidthBannerAdUnitID;
    static constexpr int BANNER_WIDTH_DP = 320;

    // State.
    std::map<std::string, int> _bannerAdIndexes;
    bool _initialized = false;

    // Operations; -1 means every unit for toggle, move and destroy, any unit for availability.
    void LoadBannerAd(int adIndex);
    void LoadBannerAd(int adIndex, Callback onBannerAdLoadSuccess, Callback onBannerAdLoadFail);
    void ShowBannerAd(int adIndex);
    void ToggleBannerAd(int adIndex, bool show);
    void SetBannerPosition(int adIndex, platform::max::BannerPosition bannerPosition);
    bool CanShowBannerAd(int adIndex) const;
    void DestroyBannerAd(int adIndex);
    void InitializeBannerAd();

    // Client notifications.
    void OnBannerAdLoadedEvent(const std::string& adUnitId, const platform::max::AdInfo& adInfo);
    void OnBannerAdFailedEvent(const std::string& adUnitId, const platform::max::ErrorInfo& errorInfo);
    void OnAdRevenuePaidEvent(const std::string& adUnitId, const platform::max::AdInfo& impressionData);

private:
    bool ValidIndex(int index) const { return index >= 0 && index < static_cast<int>(_bannerAdUnits.size()); }
    int IndexOf(const std::string& adUnitId) const;
};

}  // namespace KalvorSdk::AppLovin
