#pragma once
// Turns the window's keyboard and pointer events into the engine's input. In the desktop mode
// keys are keys (WASD and the arrows drive "Horizontal" and "Vertical" in the input service),
// pointer movement drives "Mouse X" and "Mouse Y", and the action keys press the on-screen
// action buttons; in the mobile mode the pointer is finger 0 on the touch areas. Escape is
// the device's back key in both. A left press and release on the same on-screen control
// clicks it; a press on a panel never reaches the canvases under it. Window coordinates have
// their origin at the upper left.

#include "engine/input/KeyCode.h"

#include <optional>
#include <string_view>
#include <vector>

namespace engine {
class Input;
class World;
}  // namespace engine

namespace engine {
class GameObject;
}

namespace cellbreak::desktop {

class UiScene;

enum class PointerMode { Desktop, Mobile };

// "desktop" or "mobile"; anything else is nothing.
std::optional<PointerMode> PointerModeFromName(std::string_view name);
// The engine key of a window key name as SDL_GetKeyName spells it ("W", "Left", "Escape",
// "Left Shift", "Keypad 4" is none); nothing for keys the engine does not know.
std::optional<engine::KeyCode> KeyFromWindowName(std::string_view name);

// One action key and the on-screen buttons it presses, by object name.
struct ActionBinding {
    engine::KeyCode key;
    std::vector<std::string_view> buttonNames;
};
// Space presses the attack button shown (punch, bat swing or fire), E takes down, Q switches weapon, left Shift toggles walk and run,
// R reloads (C crouches through the input handler itself).
const std::vector<ActionBinding>& DefaultActionBindings();

class InputRouter {
public:
    explicit InputRouter(PointerMode mode) : mode_(mode) {}
    PointerMode Mode() const { return mode_; }

    // Keys. Repeats from a held key are ignored. An action key also presses its button in the
    // desktop mode (when `world` is given); returns whether a button was pressed.
    bool KeyDown(engine::Input& input, engine::KeyCode key, bool repeat, engine::World* world = nullptr);
    void KeyUp(engine::Input& input, engine::KeyCode key);

    // The pointer moved to (x, y) in a window of `windowHeight` pixels, by (dx, dy).
    void PointerMoved(engine::Input& input, float x, float y, float dx, float dy, float windowHeight);
    // A pointer button went down or up at (x, y). With the UI as last collected, a left
    // release on the control the press went down on clicks it; returns whether one ran.
    bool PointerButton(engine::Input& input, int button, bool down, float x, float y, float windowHeight,
                       const UiScene* ui = nullptr);
    // The window lost focus: every key, button and finger lets go.
    void FocusLost(engine::Input& input);

    bool FingerDown() const { return fingerDown_; }

private:
    PointerMode mode_;
    bool fingerDown_ = false;
    engine::GameObject* pressedControl_ = nullptr;
};

}  // namespace cellbreak::desktop
