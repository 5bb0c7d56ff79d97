/*
 * Turns the frame's touches into presses and releases of a stick and a look area. Update first
 * syncs the UI's touches, then sends began and ended fingers to press and release, and last frees
 * a control whose finger has vanished. The two stored finger ids are the only state: each says who
 * holds a control, or kNoFinger when it is free.
 */
#include "content/scenes/TouchControlsRouter.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"
#include "game/player/Joystick.h"
#include "game/player/TouchField.h"

namespace cellbreak {

namespace {

// A missing, inactive or rectless control counts as not hit.
bool Under(const engine::Component* control, const engine::Canvas& canvas, const engine::Vec2& point) {
    if (!control || !control->IsActiveAndEnabled()) return false;
    const auto* rect = control->GetGameObject().GetComponent<engine::RectTransform>();
    return rect && rect->Contains(point, {canvas.referenceWidth, canvas.referenceHeight});
}

}  // namespace

void TouchControlsRouter::Update() {
    engine::Input& input = *Ctx().input;
    // This frame's fingers, so the controls read their movement in their own update.
    Ctx().ui->SyncTouches(input);
    for (int i = 0; i < input.TouchCount(); ++i) {
        const engine::Touch& touch = input.GetTouch(i);
        if (touch.phase == engine::TouchPhase::Began)
            press(touch);
        else if (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled)
            release(touch.fingerId);
    }
    // A finger gone without an end (the window lost focus) lets go too.
    if (stickFinger_ != kNoFinger && !fingerStillDown(stickFinger_)) release(stickFinger_);
    if (lookFinger_ != kNoFinger && !fingerStillDown(lookFinger_)) release(lookFinger_);
}

void TouchControlsRouter::OnDisable() {
    // The controls hide with this panel; the controls let go of their own fingers.
    stickFinger_ = kNoFinger;
    lookFinger_ = kNoFinger;
}

// Buttons are tested first, then the stick, then the look area. Where the two controls overlap,
// the stick takes the first finger and a second one falls through to the look area.
void TouchControlsRouter::press(const engine::Touch& touch) {
    if (!canvas) return;
    engine::Ui& ui = *Ctx().ui;
    const engine::Vec2 point = ui.ScreenToCanvas(*canvas, touch.position);
    if (engine::Ui::ButtonAt(*canvas, point)) return;
    // Set before the press calls below, so this touch is already the current one when they run.
    ui.SetCurrentTouch(ui.Touch(touch.fingerId));
    if (stickFinger_ == kNoFinger && Under(stick, *canvas, point)) {
        stickFinger_ = touch.fingerId;
        stick->stickPressed();
    } else if (lookFinger_ == kNoFinger && Under(lookArea, *canvas, point)) {
        lookFinger_ = touch.fingerId;
        lookArea->OnPressField();
    }
}

// A finger that holds neither control changes nothing. Callers must not pass kNoFinger, since it
// would match a free control and send it a release.
void TouchControlsRouter::release(int fingerId) {
    if (fingerId == stickFinger_) {
        stickFinger_ = kNoFinger;
        if (stick) stick->stickReleased();
    }
    if (fingerId == lookFinger_) {
        lookFinger_ = kNoFinger;
        if (lookArea) lookArea->OnTouchRelease();
    }
}

bool TouchControlsRouter::fingerStillDown(int fingerId) const {
    const engine::Input& input = *Ctx().input;
    for (int i = 0; i < input.TouchCount(); ++i)
        if (input.GetTouch(i).fingerId == fingerId) return true;
    return false;
}

}  // namespace cellbreak
