#pragma once
// Consent first, then AdMob initialisation, then a scene-set list of timed actions. The AdMob
// manager starts the consent check once the device has connectivity and waits on the two
// outcomes: the consent flow has concluded (whatever its result), and initialisation has
// completed (through the callback the manager installs).
//
// The consent platform's callbacks may arrive off the main thread: they only set
// `_gdprConcluded` and log; the time-scale changes and the start of the timed actions are
// handed to the main-thread dispatcher.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "monetization/admob/AdManager.h"

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace platform::gma {
class ConsentForm;
struct FormError;
}  // namespace platform::gma

namespace KalvorSdk::AdMob {

class AdMobInitialization : public engine::Component {
public:
    // An action played after initialisation, `Delay` seconds of game time after the previous one.
    struct OnInitializedEvent {
        float Delay = 0.0f;
        engine::SceneEvent Action;
    };

    // Scene values.
    std::vector<OnInitializedEvent> _onInitializedEvents;

    // State.
    Callback _initializationCallback;         // run once initialisation completes; the manager sets it
    std::atomic<bool> _gdprConcluded{false};  // the consent flow has concluded, whatever its outcome
    float _timeScaleBeforeForm = 1.0f;        // the time scale the consent form found (main thread)

    // Engine hooks.
    void Start() override;

    // Starts the consent flow.
    void CheckGDPRConsent();
    // Sets the initialisation callback, then starts the consent flow.
    void Init(Callback callback);

private:
    engine::Routine StartRoutine();
    engine::Routine TimedActions();
    void OnConsentInfoUpdated(const std::optional<platform::gma::FormError>& error);
    void OnFormLoaded(const std::shared_ptr<platform::gma::ConsentForm>& form,
                      const std::optional<platform::gma::FormError>& error);
    void OnFormDismissed(const std::optional<platform::gma::FormError>& error);
    void OnInitializationComplete(const platform::gma::InitializationStatus& status);
    void Dispatch(Callback work);
};

}  // namespace KalvorSdk::AdMob
