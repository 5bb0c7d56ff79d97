/*
 * Turns a button click and the ad moments bound in the scene into analytics events. Each handler
 * passes its configured name to LogName, which drops blank names and sends the rest to the
 * Firebase manager. Unavailable, Close and Fail then invoke the follow-up action, so the flow
 * continues whether the ad closed, failed or was missing.
 */
#include "monetization/admob/InterstitialButton.h"

#include "engine/ui/Button.h"
#include "monetization/core/FirebaseManager.h"

#include <algorithm>
#include <cctype>

namespace KalvorSdk::IronSource {

void InterstitialButton::Awake() {
    if (auto* button = GetComponent<engine::Button>()) {
        // The listener holds a Ref and tests it on each click, so a click arriving once the
        // component is gone logs nothing.
        const engine::Ref<InterstitialButton> self(this);
        button->onClick.AddListener([self] {
            if (self) self->LogName(self->_buttonClickEvent);
        });
    }
}

void InterstitialButton::Unavailable() {
    // The event goes out before the action, so it is already logged if the action changes the
    // scene.
    LogName(_adUnavailableEvent);
    _action.Invoke();
}

void InterstitialButton::Open() { LogName(_adOpenEvent); }

void InterstitialButton::Close() {
    LogName(_adCloseEvent);
    _action.Invoke();
}

void InterstitialButton::Click() { LogName(_adClickEvent); }
void InterstitialButton::Show() { LogName(_adShowEvent); }

void InterstitialButton::Fail() {
    LogName(_adFailEvent);
    _action.Invoke();
}

void InterstitialButton::LogName(const std::string& eventName) {
    // An empty name counts as blank too, because all_of is true for an empty range. The unsigned
    // char parameter matters: isspace is undefined for negative char values.
    const bool blank =
        std::all_of(eventName.begin(), eventName.end(), [](unsigned char c) { return std::isspace(c) != 0; });
    if (blank) return;
    // Without a manager the event is dropped silently, and the caller still goes on to its action.
    if (auto* firebase = Firebase::FirebaseManager::Main.Get())
        firebase->LogEvent(eventName, &GetGameObject());
}

}  // namespace KalvorSdk::IronSource
