#pragma once
// The on-screen movement stick. A press on its area takes the current touch; each later frame
// the knob (the first child) follows the touch's movement, kept within a circle, and the
// output is the knob's offset over the circle's radius, so it never exceeds length 1. The
// touch moves in screen pixels and the knob in units of the canvas it lies on, so the knob
// stays under the finger however large the canvas is drawn.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Canvas;
class Transform;
struct UITouch;
}  // namespace engine

class Joystick : public engine::Component {
public:
    // Scene values.
    float _stickClampingPosition = 0;  // the circle passes through (this, this)
    float _senstivity = 0;             // knob movement per unit of touch movement

    // State.
    float _clampingDistance = 0;          // the circle's radius, sqrt(2) x _stickClampingPosition
    engine::Transform* _stick = nullptr;  // the knob
    engine::UITouch* _touch = nullptr;    // the touch holding the stick
    bool _touchStatus = false;            // the press frame has passed

    // Read by the input handler in the fixed step.
    static inline engine::Vec2 _joyStickOutput{0, 0};

    // Engine hooks.
    void Start() override;
    void Update() override;
    // A stick hidden under a held thumb lets go, so the player does not walk on.
    void OnDisable() override;

    // The stick area's press and release.
    void stickPressed();
    void stickReleased();

    engine::Vec2 normalizeOutPut(float x, float y) const;

private:
    // Moves the knob, where it is drawn too.
    void placeStick(const engine::Vec3& position);

    const engine::Canvas* canvas_ = nullptr;  // the canvas the stick lies on
};
