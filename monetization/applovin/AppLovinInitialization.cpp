/*
 * Starts the MAX SDK and, once it reports ready, runs the caller's callback and then a timed list
 * of scene actions. Without a client, Init returns and the callback is not run.
 */
#include "monetization/applovin/AppLovinInitialization.h"

#include "engine/core/App.h"
#include "engine/core/Context.h"
#include "platform/max/MaxClient.h"

namespace KalvorSdk::AppLovin {

void AppLovinInitialization::Init(Callback callback) {
    auto* client = MaxClientOf(Ctx());
    if (!client) return;
    const engine::Ref<AppLovinInitialization> self(this);
    // Subscribed before InitializeSdk so that the completion event cannot be missed.
    client->OnSdkInitializedEvent.Add([self, callback](const platform::max::SdkConfiguration&) {
        if (self) self->OnSdkInitialized(callback);
    });
    client->InitializeSdk();
}

void AppLovinInitialization::OnSdkInitialized(const Callback& callback) {
    if (Ctx().app && Ctx().app->IsDebugBuild()) {
        if (auto* client = MaxClientOf(Ctx())) client->ShowMediationDebugger();
    }
    LogInfo(Ctx(), "MAX SDK Initialized");
    Run(callback);
    StartCoroutine(RaiseInitializedEvents());
}

engine::Routine AppLovinInitialization::RaiseInitializedEvents() {
    // Each delay counts from the previous action, so the waits add up.
    for (std::size_t i = 0; i < _onInitializedEvents.size(); ++i) {
        // With delays of 2 and 3 seconds, the second action fires about 5 seconds after the start.
        co_await engine::WaitForSeconds{_onInitializedEvents[i].Delay};
        // The list may have shrunk during the wait, so the index is checked again before use.
        if (i < _onInitializedEvents.size()) _onInitializedEvents[i].Action.Invoke();
    }
}

}  // namespace KalvorSdk::AppLovin
