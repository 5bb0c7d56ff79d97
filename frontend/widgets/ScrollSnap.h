#pragma once
// A horizontal list of panels that snaps one panel at a time and wraps round, so it can run on
// for any number of steps. The centred panel keeps `centredColor`; every other panel is tinted
// `othersColor` (opaque black), which is how readers tell the centred one.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace cellbreak {

class ScrollSnap : public engine::Component {
public:
    // Scene values.
    engine::GameObject* content = nullptr;  // the panels are its children, in order
    float panelSpacing = 300;               // canvas units between panel centres
    engine::Color centredColor{1, 1, 1, 1};
    engine::Color othersColor{0, 0, 0, 1};
    int startingScreen = 0;

    // Engine hooks.
    void Awake() override;

    // Snaps to the next panel (after the last comes the first), or the previous one.
    void NextScreen();
    void PreviousScreen();
    void GoToScreen(int index);
    int CurrentPage() const { return current_; }
    int PanelCount() const;

private:
    void Layout();
    int current_ = 0;
};

}  // namespace cellbreak
