#pragma once
// The shape of the scene buttons that load and show one AdMob format through the manager, with
// no game code (InterstitialAdButton, RewardedAdButton, RewardedInterstitialAdButton). Each sits on the
// object of the UI button it serves, follows AdManager::Main->CanShowAd() with the button's
// interactable state every frame, and reports each outcome through its scene events. What
// happens when nothing is loaded or AdMob can't serve is the manager's decision.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "monetization/admob/AdManager.h"

namespace engine {
class Button;
}

namespace KalvorSdk::AdMob {

// When a button loads its ad.
enum class LoadingTypes : int {
    Custom = 0,   // never by itself; something else calls LoadAd
    Created = 1,  // once, on creation
    Enable = 2,   // every time the button is enabled
    Instant = 3,  // no separate load: a click loads and shows in one instant request
};

// The shape the three buttons share.
class AdMobButton : public engine::Component {
public:
    // Scene values.
    int _adIndex = -1;
    LoadingTypes _loadingType = LoadingTypes::Custom;
    bool _reload = false;
    engine::SceneEvent _onAdRequested;
    engine::SceneEvent _onLoadSuccess;
    engine::SceneEvent _onLoadFail;
    engine::SceneEvent _onAdOpen;
    engine::SceneEvent _onAdClose;
    engine::SceneEvent _onViewSuccess;
    engine::SceneEvent _onViewFail;

    // Found on creation: the button whose click shows the ad.
    engine::Button* _button = nullptr;

    // Engine hooks.
    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // Asks the manager to load the button's format at `_adIndex`.
    virtual void LoadAd() = 0;
    // Every click: shows the ad, or makes an instant request.
    virtual void DisplayAd() = 0;
    void SetIndex(int adIndex) { _adIndex = adIndex; }
    void SetReload(bool reload) { _reload = reload; }

protected:
    // A callback that fires one of this button's scene events when it runs.
    Callback FireEvent(engine::SceneEvent AdMobButton::*event);
    // A callback that fires the reward event of a rewarded button when it runs.
    template <class RewardedButton>
    static Callback FireReward(RewardedButton* button) {
        return [self = engine::Ref<RewardedButton>(button)] {
            if (auto* b = self.Get()) b->_onRewardGranted.Invoke();
        };
    }

    // The two operations of a format, written once for the three buttons: `load` is the manager's
    // load of the format; `instant` and `display` its instant request and its show, passed the
    // button's events in the manager's order and then `reward` (the rewarded formats' reward
    // callback; none for interstitials).
    using LoadOperation = void (AdManager::*)(int, Callback, Callback, Callback);
    void LoadThrough(LoadOperation load);
    template <class Instant, class Display, class... Reward>
    void DisplayThrough(Instant instant, Display display, Reward... reward) {
        auto* manager = AdManager::Main.Get();
        if (!manager) return;
        if (_loadingType == LoadingTypes::Instant) {
            (manager->*instant)(_adIndex, FireEvent(&AdMobButton::_onAdRequested),
                                FireEvent(&AdMobButton::_onLoadSuccess), FireEvent(&AdMobButton::_onLoadFail),
                                FireEvent(&AdMobButton::_onAdOpen), FireEvent(&AdMobButton::_onAdClose),
                                FireEvent(&AdMobButton::_onViewSuccess), FireEvent(&AdMobButton::_onViewFail),
                                reward...);
            return;
        }
        (manager->*display)(_adIndex, _reload, FireEvent(&AdMobButton::_onAdOpen),
                            FireEvent(&AdMobButton::_onAdClose), FireEvent(&AdMobButton::_onViewSuccess),
                            FireEvent(&AdMobButton::_onViewFail), reward...);
    }
};

}  // namespace KalvorSdk::AdMob
