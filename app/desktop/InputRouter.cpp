/*
 * Feeds window events into the engine's input and turns some of them into clicks on on-screen
 * controls. The mode given to the constructor decides what a pointer event means: mouse movement
 * and buttons on the desktop, or touch 0 on mobile, with fingerDown_ telling whether that touch is
 * open. A left press is remembered in pressedControl_ until its release, and FocusLost resets both
 * fields when the window stops receiving events.
 */
#include "app/desktop/InputRouter.h"

#include "app/desktop/CanvasLayout.h"
#include "app/desktop/UiScene.h"
#include "engine/input/Input.h"

namespace cellbreak::desktop {

std::optional<PointerMode> PointerModeFromName(std::string_view name) {
    if (name == "desktop") return PointerMode::Desktop;
    if (name == "mobile") return PointerMode::Mobile;
    return std::nullopt;
}

std::optional<engine::KeyCode> KeyFromWindowName(std::string_view name) {
    // The window spells most keys as the engine does, ignoring case; these differ.
    if (name == "Enter" || name == "Return") return engine::KeyCode::Return;
    // Tested after the plain Enter, so "Keypad Enter" ends here and does not count as Return.
    if (name.starts_with("Keypad")) return std::nullopt;
    if (name.size() == 1 && name[0] == ' ') return engine::KeyCode::Space;
    return engine::KeyFromName(name);
}

const std::vector<ActionBinding>& DefaultActionBindings() {
    static const std::vector<ActionBinding> bindings{
        // Whichever attack button shows: the fists', the bat's (the starting weapon) or a gun's.
        {engine::KeyCode::Space,
         {"PunchButton", "BatButton", "Punch", "Swing", "AttackButton", "Attack", "FireButton", "Fire", "Shoot"}},
        {engine::KeyCode::E, {"TakeDownButton", "TakeDown", "KillButton"}},
        {engine::KeyCode::Q, {"SwitchWeaponButton", "WeaponButton", "SwitchWeapon"}},
        {engine::KeyCode::LeftShift, {"RunButton", "WalkButton"}},
        {engine::KeyCode::R, {"ReloadButton", "Reload"}},
    };
    return bindings;
}

bool InputRouter::KeyDown(engine::Input& input, engine::KeyCode key, bool repeat, engine::World* world) {
    if (repeat) return false;
    input.PressKey(key);
    // The key is already pressed in the input by now, so mobile mode, or a call without a world,
    // skips just the button click.
    if (mode_ != PointerMode::Desktop || !world) return false;
    for (const ActionBinding& binding : DefaultActionBindings())
        if (binding.key == key) return ClickControlNamed(*world, binding.buttonNames);
    return false;
}

void InputRouter::KeyUp(engine::Input& input, engine::KeyCode key) { input.ReleaseKey(key); }

void InputRouter::PointerMoved(engine::Input& input, float x, float y, float dx, float dy,
                               float windowHeight) {
    const engine::Vec2 at = WindowToInput(x, y, windowHeight);
    input.SetPointerPosition(at);
    if (mode_ == PointerMode::Desktop) {
        // The window's y grows downwards, the input's upwards.
        input.AddMouseDelta({dx, -dy});
    } else if (fingerDown_) {
        input.MoveTouch(0, at);
    }
}

bool InputRouter::PointerButton(engine::Input& input, int button, bool down, float x, float y,
                                float windowHeight, const UiScene* ui) {
    // A click does not swallow the event: the input below still gets the press or release.
    bool clicked = false;
    if (ui && button == 0) {
        engine::GameObject* under = ui->ControlAt(x, y);
        if (down) {
            pressedControl_ = under;
        } else {
            // A click is a press and a release on the same control.
            if (under && under == pressedControl_) clicked = ui->ClickAt(x, y);
            // Forgotten on every left release, even one off the control, so a later release needs
            // a new press to click.
            pressedControl_ = nullptr;
        }
    }
    const engine::Vec2 at = WindowToInput(x, y, windowHeight);
    input.SetPointerPosition(at);
    if (mode_ == PointerMode::Mobile) {
        if (button != 0) return clicked;
        // fingerDown_ keeps touch 0 single: a second press adds none, and a release with no open
        // touch ends none.
        if (down && !fingerDown_) input.AddTouch(0, at);
        if (!down && fingerDown_) input.EndTouch(0);
        fingerDown_ = down;
        return clicked;
    }
    if (button < 0 || button >= engine::Input::kMouseButtons) return clicked;
    if (down)
        input.PressMouseButton(button);
    else
        input.ReleaseMouseButton(button);
    return clicked;
}

void InputRouter::FocusLost(engine::Input& input) {
    input.ReleaseAll();
    // Left set, this would make the first press after the focus returns add no touch.
    fingerDown_ = false;
    pressedControl_ = nullptr;
}

}  // namespace cellbreak::desktop
