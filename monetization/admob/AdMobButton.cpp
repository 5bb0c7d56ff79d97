/*
 * Ties a UI button to one ad slot: a click leads to DisplayAd, and loads go through the manager
 * with callbacks that look this component up again when they run.
 */
#include "monetization/admob/AdMobButton.h"

#include "engine/ui/Button.h"

namespace KalvorSdk::AdMob {

void AdMobButton::Awake() {
    _button = GetComponent<engine::Button>();
    if (_button) {
        // The listener holds a Ref and tests it, so a click after this component is gone does
        // nothing.
        const engine::Ref<AdMobButton> self(this);
        _button->onClick.AddListener([self] {
            if (self) self->DisplayAd();
        });
    }
    if (_loadingType == LoadingTypes::Created) LoadAd();
}

void AdMobButton::OnEnable() {
    if (_loadingType == LoadingTypes::Enable) LoadAd();
}

void AdMobButton::Update() {
    const AdManager* manager = AdManager::Main.Get();
    const bool canShow = manager && manager->CanShowAd();
    if (_button && _button->interactable != canShow) _button->interactable = canShow;
}

Callback AdMobButton::FireEvent(engine::SceneEvent AdMobButton::*event) {
    return [self = engine::Ref<AdMobButton>(this), event] {
        if (auto* button = self.Get()) (button->*event).Invoke();
    };
}

void AdMobButton::LoadThrough(LoadOperation load) {
    // Without a live manager the request is dropped, and not even _onLoadFail fires.
    if (auto* manager = AdManager::Main.Get())
        (manager->*load)(_adIndex, FireEvent(&AdMobButton::_onAdRequested),
                         FireEvent(&AdMobButton::_onLoadSuccess), FireEvent(&AdMobButton::_onLoadFail));
}

}  // namespace KalvorSdk::AdMob
