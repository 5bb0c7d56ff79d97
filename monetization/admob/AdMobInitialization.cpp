/*
 * Gathers consent first and starts the ads client after it, as two flows that meet at
 * _gdprConcluded. Init stores the callback and begins the consent steps, each handing over to the
 * next through a platform callback, while the coroutine begun by Start waits for the flag. Either
 * may run first, because the flag stays set. Failures on the consent path set it too, since
 * otherwise the client would never be initialised. Once the client reports back, the stored
 * callback runs and the timed actions follow.
 */
#include "monetization/admob/AdMobInitialization.h"

#include "engine/core/Context.h"
#include "engine/core/Dispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "platform/gma/AdsClient.h"
#include "platform/gma/ConsentPlatform.h"

namespace KalvorSdk::AdMob {

using platform::gma::ConsentStatus;

void AdMobInitialization::Start() { StartCoroutine(StartRoutine()); }

void AdMobInitialization::Init(Callback callback) {
    // Stored before the consent check, which can conclude within this very call when there is no
    // consent platform.
    _initializationCallback = std::move(callback);
    CheckGDPRConsent();
}

void AdMobInitialization::CheckGDPRConsent() {
    Ctx().log->Info("Updating GDPR Consent Information...");
    platform::gma::ConsentRequestParameters parameters;
    parameters.TagForUnderAgeOfConsent = false;
    auto* consent = Ctx().Get<platform::gma::ConsentPlatform>();
    if (!consent) {
        // No consent platform on this device: nothing can be asked, so the flow concludes.
        Ctx().log->Warning("No consent platform");
        _gdprConcluded = true;
        return;
    }
    const engine::Ref<AdMobInitialization> self(this);
    consent->Update(parameters, [self](std::optional<platform::gma::FormError> error) {
        if (self) self->OnConsentInfoUpdated(error);
    });
}

void AdMobInitialization::OnConsentInfoUpdated(const std::optional<platform::gma::FormError>& error) {
    if (error) {
        Ctx().log->Warning(error->ToString());
        // A failed update ends the flow without asking for the status or a form, and
        // initialisation goes ahead.
        _gdprConcluded = true;
        return;
    }
    auto* consent = Ctx().Get<platform::gma::ConsentPlatform>();
    const ConsentStatus status = consent ? consent->GetConsentStatus() : ConsentStatus::Unknown;
    Ctx().log->Info(std::string("GDPR Consent Status : ") + platform::gma::ConsentStatusName(status));
    // Only Required leads to a form. Any other status, Unknown included, falls through to the end
    // and concludes at once, as does Required when no form is available.
    if (status == ConsentStatus::Required && consent) {
        Ctx().log->Info("Checking Consent Form Availability...");
        if (consent->IsConsentFormAvailable()) {
            Ctx().log->Info("Consent Form Available! Loading Consent Form...");
            const engine::Ref<AdMobInitialization> self(this);
            consent->LoadForm([self](std::shared_ptr<platform::gma::ConsentForm> form,
                                     std::optional<platform::gma::FormError> formError) {
                if (self) self->OnFormLoaded(form, formError);
            });
            // Leaves without setting the flag, because OnFormLoaded now decides when the flow
            // concludes.
            return;
        }
        Ctx().log->Warning("Consent Form Not Available");
    }
    _gdprConcluded = true;
}

void AdMobInitialization::OnFormLoaded(const std::shared_ptr<platform::gma::ConsentForm>& form,
                                       const std::optional<platform::gma::FormError>& error) {
    // A missing form counts as a failure even when no error came with it.
    if (error || !form) {
        Ctx().log->Warning(error ? error->GetMessage() : std::string());
        _gdprConcluded = true;
        return;
    }
    Ctx().log->Info("Consent Form Loaded Successfully! Showing Consent Form...");
    // The game stands still while the form is up; the dismissal gives back the time scale in
    // force now, so a form that comes late keeps a paused level paused.
    const engine::Ref<AdMobInitialization> owner(this);
    // The scale is saved before it is set to 0; the other way round, the dismissal would restore 0
    // and freeze the game. With a scale of 0.5 the steps are: save 0.5, set 0, restore 0.5. This
    // work is queued before Show so that it goes in ahead of the restore.
    Dispatch([owner, time = Ctx().time] {
        if (owner) owner->_timeScaleBeforeForm = time->TimeScale();
        time->SetTimeScale(0);
    });
    const engine::Ref<AdMobInitialization> self(this);
    form->Show([self](std::optional<platform::gma::FormError> dismissError) {
        if (self) self->OnFormDismissed(dismissError);
    });
}

void AdMobInitialization::OnFormDismissed(const std::optional<platform::gma::FormError>& error) {
    const engine::Ref<AdMobInitialization> owner(this);
    // The saved scale is read when the work runs, not here, so it sees what the earlier queued
    // work stored. If the component has gone by then, normal speed, 1, is used.
    Dispatch([owner, time = Ctx().time] { time->SetTimeScale(owner ? owner->_timeScaleBeforeForm : 1.0f); });
    if (error) {
        Ctx().log->Warning(error->GetMessage());
    } else {
        Ctx().log->Info("Consent Gathered Successfully!");
    }
    // Set after an error as well: a form that failed to show or closed badly does not hold back
    // the ads.
    _gdprConcluded = true;
}

engine::Routine AdMobInitialization::StartRoutine() {
    const engine::Ref<AdMobInitialization> self(this);
    // Named, not a temporary inside co_await: GCC 12 mishandles captured temporaries there.
    const engine::WaitUntil consentConcluded{[self] { return self && self->_gdprConcluded.load(); }};
    co_await consentConcluded;
    Ctx().log->Info("Initializing Admob...");
    auto* client = Ctx().Get<platform::gma::AdsClient>();
    // Without a client the routine ends here, so the callback given to Init is not run and no
    // timed action starts.
    if (!client) {
        Ctx().log->Warning("No ads client");
        co_return;
    }
    client->Initialize([self](const platform::gma::InitializationStatus& status) {
        if (self) self->OnInitializationComplete(status);
    });
}

void AdMobInitialization::OnInitializationComplete(const platform::gma::InitializationStatus& status) {
    Ctx().log->Info("AdMob Initialized Successfully!");
    for (const auto& [name, adapter] : status) {
        // An adapter that is not ready only earns a warning; start-up still counts as complete.
        if (adapter.InitializationState == platform::gma::AdapterState::NotReady) {
            Ctx().log->Warning("Adapter : " + name + " Failed to Initialize");
        } else {
            Ctx().log->Info("Adapter : " + name + " Initialized Successfully");
        }
    }
    if (_initializationCallback) _initializationCallback();
    const engine::Ref<AdMobInitialization> self(this);
    // The callback above runs directly on the thread that delivered the result, but starting a
    // coroutine is handed to the main thread.
    Dispatch([self] {
        if (self) self->StartCoroutine(self->TimedActions());
    });
}

engine::Routine AdMobInitialization::TimedActions() {
    // Delays add up, as each wait starts after the previous action: delays of 2 and 3 seconds fire
    // at about 2 and 5. The index is checked again after the wait because the list may have shrunk
    // meanwhile.
    for (std::size_t i = 0; i < _onInitializedEvents.size(); ++i) {
        co_await engine::WaitForSeconds{_onInitializedEvents[i].Delay};
        if (i < _onInitializedEvents.size()) _onInitializedEvents[i].Action.Invoke();
    }
}

// Prefers the client's queue and falls back to the engine's; with neither, the work is dropped.
void AdMobInitialization::Dispatch(Callback work) {
    if (auto* client = Ctx().Get<platform::gma::AdsClient>()) {
        client->MainThreadDispatcher().Enqueue(std::move(work));
    } else if (Ctx().dispatcher) {
        Ctx().dispatcher->Enqueue(std::move(work));
    }
}

}  // namespace KalvorSdk::AdMob
