#pragma once
// Starts the MAX client, then raises the scene's start-up actions one after another, each
// after its delay (the units are loaded through these actions).

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "monetization/applovin/MaxAdSupport.h"

#include <vector>

namespace KalvorSdk::AppLovin {

// A start-up action: raised `Delay` seconds of game time after the previous one.
struct OnInitializedEvent {
    float Delay = 0.0f;
    engine::SceneEvent Action;
};

class AppLovinInitialization : public engine::Component {
public:
    // Scene values.
    std::vector<OnInitializedEvent> _onInitializedEvents;

    // Starts the client; `callback` runs once it has initialised, before the start-up actions.
    void Init(Callback callback);

private:
    void OnSdkInitialized(const Callback& callback);
    engine::Routine RaiseInitializedEvents();
};

}  // namespace KalvorSdk::AppLovin
