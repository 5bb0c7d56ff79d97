#pragma once
// Where a canvas lands in the window. A canvas keeps its reference size in canvas units (the
// UI service's hit tests use it), so the desktop scales it uniformly to fit the window and
// centres it; on a window of another shape the bands left over stay empty. Canvas units have
// their origin at the lower left, window pixels at the upper left.

#include "engine/core/Math.h"

namespace cellbreak::desktop {

// A rectangle in window pixels: upper-left corner and size.
struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(float px, float py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
};

class CanvasLayout {
public:
    CanvasLayout(float referenceWidth, float referenceHeight, float windowWidth, float windowHeight);

    float Scale() const { return scale_; }
    // Window rectangle of a canvas rectangle (x, y from the lower left, width, height).
    PixelRect ToWindow(const engine::Vec4& canvasRect) const;
    // Canvas point under a window pixel.
    engine::Vec2 ToCanvas(float windowX, float windowY) const;
    // Whether a window pixel falls on the canvas at all (not in a band).
    bool OnCanvas(float windowX, float windowY) const;

private:
    float refW_, refH_, winH_;
    float scale_ = 1;
    float offsetX_ = 0, offsetY_ = 0;
};

// Pixel position for the input service (origin at the lower left) of a window pixel.
inline engine::Vec2 WindowToInput(float windowX, float windowY, float windowHeight) {
    return {windowX, windowHeight - windowY};
}

}  // namespace cellbreak::desktop
