/*
 * Resolves a UI rectangle into canvas units by recursing up the transform parents, and hit-tests
 * points against the result.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

Vec4 RectTransform::CanvasRect(const Vec2& canvasSize) const {
    // The nearest ancestor rectangle below the canvas, or the canvas itself.
    Vec4 parentRect{0, 0, canvasSize.x, canvasSize.y};
    if (!GetGameObject().GetComponent<Canvas>()) {
        for (const Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
            const GameObject& g = t->GetGameObject();
            // Tested before the RectTransform, so one on the canvas object is ignored and the full
            // canvas size stands as the parent.
            if (g.GetComponent<Canvas>()) break;
            if (const auto* rect = g.GetComponent<RectTransform>()) {
                parentRect = rect->CanvasRect(canvasSize);
                break;
            }
        }
    } else {
        return parentRect;
    }
    // Only the parent's size goes in, so its corner is added afterwards: in a 400x200 parent at
    // (100, 50), a default 100x100 rectangle gets local corner (150, 50) and canvas corner (250,
    // 100).
    const Vec4 local = RectInParent({parentRect.z, parentRect.w});
    return {parentRect.x + local.x, parentRect.y + local.y, local.z, local.w};
}

bool RectTransform::Contains(const Vec2& p, const Vec2& canvasSize) const {
    const Vec4 r = CanvasRect(canvasSize);
    return p.x >= r.x && p.x <= r.x + r.z && p.y >= r.y && p.y <= r.y + r.w;
}

}  // namespace engine
