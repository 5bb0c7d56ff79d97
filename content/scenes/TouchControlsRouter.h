#pragma once
// Routes the fingers of scene "01" to its touch controls, as the UI toolkit's press and release
// events would: a finger that goes down on the stick presses the stick, one that goes down on
// the look area presses the look area, and each is released when that finger lifts. Buttons
// take the presses they cover. One finger holds each control at a time (the stick, typically
// finger 0, and the look area, typically another finger or the mobile pointer). It sits on the
// gameplay controls' panel and lets go of both when the controls hide.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Canvas;
struct Touch;
}  // namespace engine

class Joystick;
class TouchField;

namespace cellbreak {

class TouchControlsRouter : public engine::Component {
public:
    // Scene values.
    engine::Canvas* canvas = nullptr;  // the canvas the controls lie on
    Joystick* stick = nullptr;
    TouchField* lookArea = nullptr;

    // Engine hooks. Created before the controls, so their update sees this frame's presses.
    void Update() override;
    void OnDisable() override;

private:
    static constexpr int kNoFinger = -100;

    void press(const engine::Touch& touch);
    void release(int fingerId);
    bool fingerStillDown(int fingerId) const;

    int stickFinger_ = kNoFinger;
    int lookFinger_ = kNoFinger;
};

}  // namespace cellbreak
