/*
 * Forwards scene-event calls to the FirebaseManager singleton in the name of the connected object,
 * then clears that reference, so a further call without a new Connect only warns.
 */
#include "monetization/core/FirebaseHandler.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "monetization/core/FirebaseManager.h"

namespace KalvorSdk::Firebase {

void FirebaseHandler::Connect(engine::GameObject* sender) { _connectedObject = sender; }

void FirebaseHandler::LogEvent(const std::string& eventName) {
    engine::GameObject* sender = _connectedObject.Get();
    if (!sender) {
        Ctx().log->Warning("Logging Firebase Event through FirebaseHandler on " + GetGameObject().Name() +
                           " requires a Connection to be Established first");
        return;
    }
    if (auto* manager = FirebaseManager::Main.Get()) manager->LogEvent(eventName, sender);
    // Cleared even when no manager was there to take the event, so a connection is spent by either
    // outcome.
    _connectedObject = nullptr;
}

void FirebaseHandler::SetScreen(const std::string& screenName) {
    // A sender destroyed since Connect reads as null here, like one never set.
    engine::GameObject* sender = _connectedObject.Get();
    if (!sender) {
        Ctx().log->Warning("Setting Firebase Screen through FirebaseHandler on " + GetGameObject().Name() +
                           " requires a Connection to be Established first");
        return;
    }
    if (auto* manager = FirebaseManager::Main.Get()) manager->SetScreen(screenName, sender);
    _connectedObject = nullptr;
}

}  // namespace KalvorSdk::Firebase
