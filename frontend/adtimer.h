#pragma once
// A label that counts down to an upcoming ad: "AD in" and the seconds left, then "Go!", then
// nothing. It asks for no ad itself; it sits on panels that precede one.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class Text;
}

class adtimer : public engine::Component {
public:
    // Scene values.
    int startTime = 3;
    engine::Text* countdownText = nullptr;

    void OnEnable() override;

private:
    engine::Routine Countdown();
};
