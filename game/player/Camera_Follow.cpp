/*
 * Turns look input into a heading on the rig's root and a tilt on its pivot, then eases the root
 * toward the target. Awake finds the pivot and publishes the rig, Start snaps it into place, and
 * LateUpdate rotates before it moves. Heading and tilt are accumulated in fields and written out
 * as whole rotations, so a rotation set on those transforms from outside is overwritten at the
 * next unpaused frame.
 */
#include "game/player/Camera_Follow.h"

#include "engine/core/Context.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/player/TouchField.h"

void Camera_Follow::Awake() {
    if (auto* camera = GetComponentInChildren<engine::Camera>(true)) _camTransform = &camera->GetTransform();
    _pivot = GetTransform().GetChild(0);
    _localInstance = this;
}

void Camera_Follow::Start() { snapToTarget(); }

void Camera_Follow::snapToTarget() {
    if (!_target) return;
    lookAngle = _target->EulerAnglesWorld().y;
    GetTransform().SetPositionAndRotation(_target->Position(), engine::Euler(0, lookAngle, 0));
}

void Camera_Follow::LateUpdate() {
    const float dt = Ctx().time->DeltaTime();
    handleRotation(dt);
    if (Ctx().time->TimeScale() != 1.0f) return;  // paused: smoothed, but neither turned nor moved
    followTarget(dt);
}

void Camera_Follow::handleRotation(float dt) {
    // The extra look input fades by one unit per second, so an offset of 0.5 is gone after half a
    // second.
    _offsetX = engine::MoveTowards(_offsetX, 0.0f, dt);
    _offsetY = engine::MoveTowards(_offsetY, 0.0f, dt);

    float x = 0;
    float y = 0;
    if (_inputMode == InputMode::Desktop) {
        x = Ctx().input->GetAxis("Mouse X");
        y = Ctx().input->GetAxis("Mouse Y");
    } else {
        x = TouchField::_touchOutputVector.x;
        y = TouchField::_touchOutputVector.y;
    }
    y += _offsetY;

    if (_turnSmoothing > 0) {
        _smoothX = engine::SmoothDamp(_smoothX, x + _offsetX, _smoothXvelocity, _turnSmoothing, dt);
        _smoothY = engine::SmoothDamp(_smoothY, y, _smoothYvelocity, _turnSmoothing, dt);
    } else {
        _smoothX = x + _offsetX;
        _smoothY = y;
    }

    if (Ctx().time->TimeScale() != 1.0f) return;

    lookAngle += _smoothX * _turnSpeed;
    GetTransform().SetRotation(engine::Euler(0, lookAngle, 0));

    // The limits apply to the stored angle and inversion only flips the output: with _tiltMin 30
    // and _tiltMax 60 an inverted pivot ranges from -60 to 30.
    _tiltAngle = engine::Clamp(_tiltAngle - _smoothY * _turnSpeed, -_tiltMin, _tiltMax);
    if (_pivot) _pivot->SetLocalRotation(engine::Euler(_inverted ? -_tiltAngle : _tiltAngle, 0, 0));
}

void Camera_Follow::followTarget(float dt) {
    if (!_target) return;
    // The clamp stops a long frame from overshooting: a rate of 9 closes 18% of the gap in 0.02 s,
    // and a frame of 0.2 s lands exactly on the target.
    const float t = engine::Clamp(dt * _moveSpeed, 0.0f, 1.0f);
    GetTransform().SetPosition(engine::Lerp(GetTransform().Position(), _target->Position(), t));
}
