/*
 * Turns the held touch's movement into a shared look vector; press binds the touch, and release or
 * disabling drops it and zeroes the output.
 */
#include "game/player/TouchField.h"

#include "engine/core/Context.h"
#include "engine/ui/Ui.h"

void TouchField::Update() {
    if (!_touchInstance) return;
    const engine::Vec2 delta = _touchInstance->delta;
    const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    // Only the direction survives: (3, 4) at sensitivity 2 gives (1.2, 1.6).
    _touchOutputVector = length > 0.00001f ? delta / length * _touchSenstivity : engine::Vec2{0, 0};
}

void TouchField::OnDisable() {
    if (_touchInstance) OnTouchRelease();
}

void TouchField::OnPressField() { _touchInstance = Ctx().ui ? Ctx().ui->CurrentTouch() : nullptr; }

void TouchField::OnTouchRelease() {
    _touchInstance = nullptr;
    _touchStatus = true;
    _touchOutputVector = {0, 0};
}
