#pragma once
// The MAX medium rectangles (MRECs). The design of BannerrAd, with these differences: the view
// is an MREC at the unit's ad-view position, without the adaptive parameter or a width; a
// loaded MREC is only marked loaded and waits to be toggled on; a destroyed MREC stays
// destroyed until its next load.

#include "engine/core/Component.h"
#include "monetization/applovin/MaxAdSupport.h"
#include "platform/max/MaxTypes.h"

#include <map>
#include <string>
#include <vector>

namespace KalvorSdk::AppLovin {

class MRectBannerAd;

// One MAX MREC unit.
struct MRecBannerAdUnit {
    // Scene values.
    std::string AdUnitID;
    platform::max::AdViewPosition _mrectBannerPosition = platform::max::AdViewPosition::Centered;
    platform::max::Color _backgroundColor;

    // State.
    Callback _onMRecBannerAdLoadSuccess;
    Callback _onMRecBannerAdLoadFail;
    bool isBannerLoaded = false;
    bool _showRequested = false;  // the facade asked to show it; honoured when it (re)loads

    // Unit operations, run through the component that holds the unit.
    void LoadMRecBannerAd(MRectBannerAd& owner, Callback onMRecBannerAdLoadSuccess,
                          Callback onMRecBannerAdLoadFail);
    void ShowMRecBannerAd(MRectBannerAd& owner);
    void ToggleBannerAd(MRectBannerAd& owner, bool show);
    void SetMRectBannerPosition(MRectBannerAd& owner, platform::max::AdViewPosition mrectBannerPosition);
    bool CanShowMRectBannerAd() const { return isBannerLoaded; }
    void DestroyBannerAd(MRectBannerAd& owner);
    void OnMRecBannerAdLoadSuccess(MRectBannerAd& owner);
    void OnMRecBannerAdLoadFail();
};

class MRectBannerAd : public engine::Component {
public:
    // Scene values.
    std::vector<MRecBannerAdUnit> _mRectbannerAdUnits;

    // State.
    std::map<std::string, int> _mRectBannerAdIndexes;
    bool _initialized = false;

    // Operations; -1 means every unit for toggle, move and destroy, any unit for availability.
    void LoadMRectBannerAd(int adIndex);
    void LoadMRectBannerAd(int adIndex, Callback onBannerAdLoadSuccess, Callback onBannerAdLoadFail);
    void ShowMRectBannerAd(int adIndex);
    void ToggleMRectBannerAd(int adIndex, bool show);
    void SetMRectBannerPosition(int adIndex, platform::max::AdViewPosition bannerPosition);
    bool CanShowMRectBannerAd(int adIndex) const;
    void DestroyMRectBannerAd(int adIndex);
    void InitializeMRectBannerAd();

    // Client notifications.
    void OnMRectBannerAdLoadedEvent(const std::string& adUnitId, const platform::max::AdInfo& adInfo);
    void OnMRectBannerAdFailedEvent(const std::string& adUnitId, const platform::max::ErrorInfo& errorInfo);
    void OnMRectAdRevenuePaidEvent(const std::string& adUnitId, const platform::max::AdInfo& impressionData);

private:
    bool ValidIndex(int index) const {
        return index >= 0 && index < static_cast<int>(_mRectbannerAdUnits.size());
    }
    int IndexOf(const std::string& adUnitId) const;
};

}  // namespace KalvorSdk::AppLovin
