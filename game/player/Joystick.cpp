/*
 * Accumulates a touch's movement into the knob's local position and publishes the scaled offset in
 * a static member. Start finds the knob, canvas and radius, and Update does nothing without a
 * knob. Pressing stores a touch pointer that Update follows until release or disabling clears it.
 */
#include "game/player/Joystick.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"

#include <cmath>

void Joystick::Start() {
    _touch = nullptr;
    _joyStickOutput = {0, 0};
    _stick = GetTransform().GetChild(0);
    canvas_ = nullptr;
    for (const engine::Transform* t = &GetTransform(); t && !canvas_; t = t->Parent())
        canvas_ = t->GetGameObject().GetComponent<engine::Canvas>();
    // A _stickClampingPosition of 50 gives a radius of about 70.7.
    _clampingDistance = engine::Magnitude(engine::Vec3{_stickClampingPosition, _stickClampingPosition, 0});
}

void Joystick::Update() {
    if (!_stick) return;
    if (_touch) {
        if (!_touchStatus) {
            // The press frame: the touch's delta still belongs to whatever it did before.
            _touchStatus = true;
        } else {
            // The touch's move in canvas units: the canvas is drawn scaled to fit the screen.
            engine::Vec2 delta = _touch->delta;
            // Converting both end points and subtracting cancels the canvas's own offset, leaving
            // only the scaled movement. Without a canvas the delta stays in screen pixels.
            if (canvas_ && Ctx().ui)
                delta = Ctx().ui->ScreenToCanvas(*canvas_, _touch->pos) -
                        Ctx().ui->ScreenToCanvas(*canvas_, _touch->pos - _touch->delta);
            engine::Vec3 knob = _stick->LocalPosition();
            knob.x += delta.x * _senstivity;
            knob.y += delta.y * _senstivity;
            const float squared = knob.x * knob.x + knob.y * knob.y;
            if (squared > _clampingDistance * _clampingDistance) {
                // With radius 50, a knob at (60, 80) has squared length 10000, above 2500; the
                // scale 0.5 brings it to (30, 40), keeping its direction.
                const float scale = _clampingDistance / std::sqrt(squared);
                knob.x *= scale;
                knob.y *= scale;
            }
            placeStick(knob);
        }
    }
    const engine::Vec3 knob = _stick->LocalPosition();
    _joyStickOutput = normalizeOutPut(knob.x, knob.y);
}

void Joystick::OnDisable() { stickReleased(); }

void Joystick::stickPressed() { _touch = Ctx().ui ? Ctx().ui->CurrentTouch() : nullptr; }

void Joystick::stickReleased() {
    _touch = nullptr;
    // The knob is still null if release or disabling comes before Start.
    if (_stick) placeStick({0, 0, 0});
    _touchStatus = false;
    // The fixed step may read the output before the next frame's update.
    _joyStickOutput = {0, 0};
}

engine::Vec2 Joystick::normalizeOutPut(float x, float y) const {
    // A zero radius would otherwise divide by zero.
    if (_clampingDistance <= 0) return {0, 0};
    return {x / _clampingDistance, y / _clampingDistance};
}

void Joystick::placeStick(const engine::Vec3& position) {
    _stick->SetLocalPosition(position);
    if (auto* rect = _stick->GetGameObject().GetComponent<engine::RectTransform>())
        rect->anchoredPosition = {position.x, position.y};
}
