#pragma once
// Lets a scene event (a button, an animation event) log an event or a screen on behalf of
// another object: Connect names the object, and the next call goes out in its name.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

namespace KalvorSdk::Firebase {

class FirebaseHandler : public engine::Component {
public:
    // Scene values.
    // The object the next call is made for; nothing by default.
    engine::Ref<engine::GameObject> _connectedObject;

    // Bound to scene events; no code calls them. Each Connect covers one call.
    void Connect(engine::GameObject* sender);
    void LogEvent(const std::string& eventName);
    void SetScreen(const std::string& screenName);
};

}  // namespace KalvorSdk::Firebase
