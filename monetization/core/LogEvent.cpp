/*
 * Sends the scene's event name to the Firebase manager at each enable; without a manager the event
 * is dropped.
 */
#include "monetization/core/LogEvent.h"

#include "monetization/core/FirebaseManager.h"

namespace KalvorSdk::Firebase {

void LogEvent::OnEnable() { LogEventDebug(msg); }

void LogEvent::LogEventDebug(const std::string& message) {
    if (auto* manager = FirebaseManager::Main.Get()) manager->LogEvent(message);
}

}  // namespace KalvorSdk::Firebase
