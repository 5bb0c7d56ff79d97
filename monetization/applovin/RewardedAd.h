#pragma once
// The MAX rewarded units. The design of InterstitialAd, with these differences: a show without
// a ready ad only warns and runs no callback; the received-reward notification runs the show's
// reward callback at most once; the displayed and display-failed notifications also log
// "rewarded_showed" and "rewarded_failed"; only automatic mode records a loaded unit as the
// one to show; the activity flag is RewardedAdActive; the level's ad timer is not touched.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "monetization/applovin/MaxAdSupport.h"
#include "platform/max/MaxTypes.h"

#include <map>
#include <string>
#include <vector>

namespace KalvorSdk::AppLovin {

class RewardedAd;

// One MAX rewarded ad unit, with what its last load and show requests gave it.
struct RewardedAdUnit {
    std::string AdUnitID;  // scene value
    Callback _onRewardedAdLoadSuccess;
    Callback _onRewardedAdLoadFail;
    Callback _onRewardedAdViewSuccess;
    Callback _onRewardedAdViewFail;
    Callback _onRewardedAdClosed;
    Callback _onRewardedAdRewardGranted;  // cleared once it ran: one reward per show
    bool _reloadRewardedAdOnLoadFail = false;
    bool _reloadRewardedAdOnComplete = false;
    int _rewardedRetryAttempt = 0;
    engine::RoutineHandle _rewardedAdReloadRoutine;

    // Unit operations, run through the component that holds the unit.
    void LoadRewardedAd(RewardedAd& owner, bool reload, Callback onRewardedAdLoadSuccess,
                        Callback onRewardedAdLoadFail);
    void ShowRewardedAd(RewardedAd& owner, bool reload, Callback onRewardedAdViewSuccess,
                        Callback onRewardedAdViewFail, Callback onRewardedAdClosed,
                        Callback onRewardedAdRewardGranted);
    bool IsAdAvailable(const RewardedAd& owner) const;
    void ReloadRewardedAd(RewardedAd& owner);
    void ResetRewardedAdRetries();
    void OnRewardedAdLoadSuccess();
    void OnRewardedAdLoadFail(RewardedAd& owner, int index);
    void OnRewardedAdViewFail(RewardedAd& owner);
    void OnRewardedAdViewSuccess();
    void OnRewardedAdClosed(RewardedAd& owner);
    void OnRewardedAdRewardGranted();
};

class RewardedAd : public engine::Component {
public:
    // Scene values.
    std::vector<RewardedAdUnit> _rewardedAdUnits;

    // State.
    std::map<std::string, int> _rewardedAdIndexes;
    bool _initialized = false;
    bool _autoLoad = false;
    int _adIDIndex = 0;
    int _loadedAdIndex = 0;
    int _rewardedRetryAttempt = 0;
    engine::RoutineHandle _rewardedAdReloadRoutine;

    // Loads.
    void LoadRewardedAdAuto();
    void LoadRewardedAdManual(int adIndex);
    void LoadRewardedAd(int adIndex, bool reload, Callback onRewardedAdLoadSuccess,
                        Callback onRewardedAdLoadFail);
    // Shows only a ready unit; -1 is the last loaded unit, and automatic mode always shows it.
    void ShowRewardedAd(int adIndex, bool reload, Callback onRewardedAdViewSuccess,
                        Callback onRewardedAdViewFail, Callback onRewardedAdClosed,
                        Callback onRewardedAdRewardGranted);
    bool IsAdAvailable(int adIndex) const;
    void ResetRewardedAdRetries();
    int AdIDIndex();

    // Client notifications.
    void OnRewardedAdLoadedEvent(const std::string& adUnitId, const platform::max::AdInfo& adInfo);
    void OnRewardedAdFailedEvent(const std::string& adUnitId, const platform::max::ErrorInfo& errorInfo);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId,
                                          const platform::max::ErrorInfo& errorInfo,
                                          const platform::max::AdInfo& adInfo);
    void OnRewardedAdDisplayedEvent(const std::string& adUnitId, const platform::max::AdInfo& adInfo);
    void OnRewardedAdDismissedEvent(const std::string& adUnitId, const platform::max::AdInfo& adInfo);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const platform::max::Reward& reward,
                                         const platform::max::AdInfo& adInfo);
    void OnAdRevenuePaidEvent(const std::string& adUnitId, const platform::max::AdInfo& impressionData);

private:
    friend struct RewardedAdUnit;
    void InitializeRewardedAd();
    bool ValidIndex(int index) const {
        return index >= 0 && index < static_cast<int>(_rewardedAdUnits.size());
    }
    int IndexOf(const std::string& adUnitId) const;
    void LogFirebaseEvent(const std::string& name);
};

}  // namespace KalvorSdk::AppLovin
