#pragma once
// Logs scene-configured analytics events at a button click and at the ad moments the scene
// binds to it. It shows nothing itself.

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <string>

namespace KalvorSdk::IronSource {

class InterstitialButton : public engine::Component {
public:
    // Scene values: analytics event names (blank names are skipped) and the follow-up action.
    std::string _buttonClickEvent;
    std::string _adUnavailableEvent;
    std::string _adOpenEvent;
    std::string _adCloseEvent;
    std::string _adClickEvent;
    std::string _adShowEvent;
    std::string _adFailEvent;
    engine::SceneEvent _action;  // fired by Unavailable, Close and Fail after their event

    // Engine hooks.
    void Awake() override;

    // Ad moments, bound with the scene.
    void Unavailable();
    void Open();
    void Close();
    void Click();
    void Show();
    void Fail();

private:
    void LogName(const std::string& eventName);
};

}  // namespace KalvorSdk::IronSource
