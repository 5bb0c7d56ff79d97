#pragma once
// Screen rectangle of a UI object, kept beside its Transform: the anchored position is the
// pivot's offset from the anchor point inside the parent rectangle, in canvas units.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RectTransform : public Component {
public:
    // Scene values.
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    // Both 0 to 1 within the parent rectangle; equal corners anchor to a point.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    // 0 to 1 within this rectangle; (0.5, 0.5) is the centre.
    Vec2 pivot{0.5f, 0.5f};

    // Rectangle in the parent's space given the parent's size, as (x, y, width, height) with
    // (x, y) the lower-left corner relative to the parent's lower-left corner.
    Vec4 RectInParent(const Vec2& parentSize) const {
        const Vec2 lo = anchorMin * parentSize;
        const Vec2 hi = anchorMax * parentSize;
        const Vec2 size = (hi - lo) + sizeDelta;
        const Vec2 anchorPoint = lo + (hi - lo) * pivot;
        const Vec2 corner = anchorPoint + anchoredPosition - size * pivot;
        return {corner.x, corner.y, size.x, size.y};
    }

    // Rectangle in canvas units (x, y from the canvas's lower-left corner, width, height),
    // through the rectangles of the parents up to the object holding the Canvas; a parent
    // without a RectTransform passes its parent's rectangle through.
    Vec4 CanvasRect(const Vec2& canvasSize) const;
    // Whether a point in canvas units lies inside CanvasRect.
    bool Contains(const Vec2& canvasPoint, const Vec2& canvasSize) const;
};

}  // namespace engine
