/*
 * Fits a canvas into the window at one uniform scale, centred, and converts rectangles and points
 * between the two, flipping y on the way.
 */
#include "app/desktop/CanvasLayout.h"

#include <algorithm>

namespace cellbreak::desktop {

CanvasLayout::CanvasLayout(float referenceWidth, float referenceHeight, float windowWidth, float windowHeight)
    : refW_(referenceWidth > 0 ? referenceWidth : 1),
      refH_(referenceHeight > 0 ? referenceHeight : 1),
      winH_(windowHeight) {
    // A 1920 x 1080 canvas in a 1280 x 800 window takes the smaller ratio, about 0.667, which
    // leaves bands of 40 pixels above and below.
    scale_ = std::max(0.0f, std::min(windowWidth / refW_, windowHeight / refH_));
    offsetX_ = (windowWidth - refW_ * scale_) * 0.5f;
    offsetY_ = (windowHeight - refH_ * scale_) * 0.5f;
}

PixelRect CanvasLayout::ToWindow(const engine::Vec4& r) const {
    // The canvas's top edge (y + h) becomes the pixel rectangle's top.
    return {offsetX_ + r.x * scale_, winH_ - offsetY_ - (r.y + r.w) * scale_, r.z * scale_, r.w * scale_};
}

engine::Vec2 CanvasLayout::ToCanvas(float windowX, float windowY) const {
    // A scale of 0 would divide by zero below.
    if (scale_ <= 0) return {0, 0};
    return {(windowX - offsetX_) / scale_, (winH_ - windowY - offsetY_) / scale_};
}

bool CanvasLayout::OnCanvas(float windowX, float windowY) const {
    const engine::Vec2 p = ToCanvas(windowX, windowY);
    return p.x >= 0 && p.y >= 0 && p.x <= refW_ && p.y <= refH_;
}

}  // namespace cellbreak::desktop
