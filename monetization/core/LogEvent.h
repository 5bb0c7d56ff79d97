#pragma once
// Logs a fixed event name each time its object is enabled.

#include "engine/core/Component.h"

#include <string>

namespace KalvorSdk::Firebase {

class LogEvent : public engine::Component {
public:
    // Scene values.
    std::string msg;  // the event name

    void OnEnable() override;
    void LogEventDebug(const std::string& message);
};

}  // namespace KalvorSdk::Firebase
