#pragma once
// AdMob banner views: an ordered list of banner units, each with its own id, size type and
// position. A unit's banner loads hidden unless the facade has asked to show it (the request is
// remembered across loads, refreshes and retries); the facade shows and hides it by index
// through the manager's ToggleBannerAd, and treats unit 2 as its MREC. Loads retry with the back-off like
// the full-screen units, with these differences: there is no already-loaded check, no last
// used index and no remembered callbacks, and a collapsible load is never retried.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "monetization/admob/AdManager.h"
#include "monetization/admob/AdMobShared.h"
#include "platform/gma/GmaTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::gma {
class BannerView;
}

namespace KalvorSdk::AdMob {

class BannerAd;

// A banner unit; ResetReloadRequests comes with the link to its component (AdMobUnitLink).
struct BannerAdUnit : AdMobUnitLink<BannerAd> {
    enum class BannerType : int { Normal = 0, Adaptive = 1, Rectangle = 2 };

    std::string AdUnitID;
    bool ExcludeFromAutoplay = false;
    platform::gma::AdPosition _adPosition = platform::gma::AdPosition::Bottom;
    BannerType _bannerType = BannerType::Normal;
    std::shared_ptr<platform::gma::BannerView> _bannerView;
    engine::RoutineHandle _adReloadRoutine;
    int _adRequestsSent = 0;
    bool isBannerLoaded = false;
    // What the facade last asked for: a banner that (re)loads is shown if so, else hidden. A
    // request made before the load, or while a reload or retry is on its way, is kept for it.
    bool _showRequested = false;

    // Replaces the view with a new one of the unit's size at its configured position and loads it.
    void LoadBannerAd(bool reload, bool collapsible, Callback onAdRequested, Callback onLoadSuccess,
                      Callback onLoadFail, Callback onViewSuccess);
    void ToggleBannerAd(bool show);
    // Has a view that has loaded an ad.
    bool CanShowBannerAd() const { return _bannerView && isBannerLoaded; }
    void SetBannerAdPosition(platform::gma::AdPosition adPosition);
    void DestroyBannerAd(bool stopReloading);
};

class BannerAd : public engine::Component {
public:
    using BannerAdUnit = AdMob::BannerAdUnit;
    using BannerType = BannerAdUnit::BannerType;

    // Google's published sample banner unit id; every unit loads it in a development build.
    static constexpr const char* TEST_AD_ID = "ca-app-pub-3940256099942544/6300978111";

    // Scene values.
    std::vector<BannerAdUnit> _bannerAdUnits;

    // State.
    int _adIDIndex = 0;       // rotation cursor
    int _adRequestsSent = 0;  // retry count of the automatic loads
    engine::RoutineHandle _adReloadRoutine;

    // Engine hooks.
    void Awake() override;

    // Advances the rotation and returns the chosen unit (-1 when no unit takes part).
    int AdIDIndex();
    // Loads a unit's banner, hidden; -1 is the automatic choice.
    void LoadBannerAd(int adIndex, Callback onAdRequested = nullptr, Callback onLoadSuccess = nullptr,
                      Callback onLoadFail = nullptr, Callback onViewSuccess = nullptr);
    // Loads unit `adIndex` (0 or more) as a collapsible banner.
    void CollapsibleBannerAd(int adIndex, Callback onAdRequested = nullptr, Callback onLoadSuccess = nullptr,
                             Callback onLoadFail = nullptr, Callback onViewSuccess = nullptr);
    // Scene entry points.
    void LoadBannerAdAuto();
    void LoadBannerAdAtIndex(int adIndex);
    void LoadCollapsibleBannerAd(int adIndex);
    // Shows or hides a unit's view if it has one; -1 is every unit.
    void ToggleBannerAd(int adIndex, bool show);
    // The unit can show; -1: some unit can.
    bool CanShowBannerAd(int adIndex) const;
    // Moves a unit's view (-1: every unit's); the configured position is kept for later loads.
    void SetBannerAdPosition(int adIndex, platform::gma::AdPosition adPosition);
    // Destroys views; -1 is every unit.
    void DestroyBannerAd(int adIndex, bool stopReloading);
    // The component's retry reset.
    void ResetReloadRequests();

    // Unit operations, by index (the unit records forward here).
    void UnitLoad(int i, bool reload, bool collapsible, Callback onAdRequested, Callback onLoadSuccess,
                  Callback onLoadFail, Callback onViewSuccess);
    void UnitDestroy(int i, bool stopReloading);
    void UnitResetReloadRequests(int i);

private:
    bool ValidIndex(int i) const { return i >= 0 && i < static_cast<int>(_bannerAdUnits.size()); }
    std::string UnitText(int i) const;
    void ComponentRetry(Callback onAdRequested, Callback onLoadSuccess, Callback onLoadFail,
                        Callback onViewSuccess);
    void UnitRetry(int i, bool reload, Callback onAdRequested, Callback onLoadSuccess, Callback onLoadFail,
                   Callback onViewSuccess);
    void OnLoaded(int i, const std::shared_ptr<platform::gma::BannerView>& view,
                  const Callback& onLoadSuccess);
    void OnLoadFailed(int i, const platform::gma::AdError& error, bool reload, bool collapsible,
                      const Callback& onAdRequested, const Callback& onLoadSuccess,
                      const Callback& onLoadFail, const Callback& onViewSuccess);
    void OnPaid(const std::shared_ptr<platform::gma::BannerView>& view, const platform::gma::AdValue& value);
    template <class Each>
    void ForUnits(int adIndex, Each each);
};

}  // namespace KalvorSdk::AdMob
