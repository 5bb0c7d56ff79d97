#pragma once
// The few calls every front-end screen makes into the layers below: analytics events and remote
// flags through the live FirebaseManager, ad requests through the live facade. Each one does
// nothing (with a warning line) when its service is not in the run, so a screen built on its own
// still works.

#include <functional>
#include <string>

namespace engine {
class Context;
class GameObject;
}  // namespace engine

namespace cellbreak {

// Logs an analytics event; the Firebase manager queues it until it is ready.
void LogEvent(engine::Context& ctx, const std::string& name);
// A remote-config flag; false without a Firebase manager.
bool RemoteBool(engine::Context& ctx, const std::string& key);

// Where the front end's ad requests go. Without one in the context they go to the live facade
// (AdsManager.Instance); a run may provide another (a console that fakes the networks, a test
// that decides the reward) through Context::Provide<AdRequests>().
class AdRequests {
public:
    virtual ~AdRequests() = default;
    virtual void ShowInterstitial() = 0;
    virtual void ShowInterstitial_Splash_Gameplay() = 0;
    // `onRewardGranted` runs once, only when the reward is earned.
    virtual void ShowRewarded(std::function<void()> onRewardGranted) = 0;
};

// Ad requests. The reward callback runs only when the reward is earned.
void RequestInterstitial(engine::Context& ctx);
void RequestSplashInterstitial(engine::Context& ctx);
void RequestRewarded(engine::Context& ctx, std::function<void()> onRewardGranted);

// Shows or hides an object; a missing object is skipped.
void SetVisible(engine::GameObject* object, bool visible);
bool Visible(const engine::GameObject* object);

}  // namespace cellbreak
