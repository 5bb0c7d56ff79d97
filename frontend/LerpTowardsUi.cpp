/*
 * Moves its object towards a target by at most speed times the frame time and destroys it once it
 * is close enough. Start takes the target from the DailyRewardsManager; without one, Update does
 * nothing. When both ends sit on the same canvas the distance is measured between rect centres in
 * canvas units, otherwise between world positions.
 */
#include "frontend/LerpTowardsUi.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "frontend/DailyRewardsManager.h"

namespace {

// Walks up from the transform itself, so the nearest canvas wins; null when no ancestor has one.
const engine::Canvas* CanvasOf(const engine::Transform& t) {
    for (const engine::Transform* p = &t; p; p = p->Parent())
        if (const auto* canvas = p->GetGameObject().GetComponent<engine::Canvas>()) return canvas;
    return nullptr;
}

// The rect holds a corner in x, y and a size in z, w: {100, 40, 60, 20} has its centre at (130,
// 50).
engine::Vec2 Centre(const engine::RectTransform& rect, const engine::Canvas& canvas) {
    const engine::Vec4 r = rect.CanvasRect({canvas.referenceWidth, canvas.referenceHeight});
    return {r.x + r.z * 0.5f, r.y + r.w * 0.5f};
}

}  // namespace

void LerpTowardsUi::Start() {
    if (auto* manager = Ctx().world->FindObjectOfType<DailyRewardsManager>(true))
        target = manager->dailyRewAnimTargetPos;
}

void LerpTowardsUi::Update() {
    // Fetched anew each frame and tested, so a missing target simply stops the flight.
    auto* goal = target.Get();
    if (!goal) return;
    auto& self = GetTransform();
    const float step = speed * Ctx().time->DeltaTime();
    // On a canvas the coin flies in canvas units, where it is drawn; elsewhere in world space.
    auto* rect = GetGameObject().GetComponent<engine::RectTransform>();
    const auto* goalRect = goal->GetGameObject().GetComponent<engine::RectTransform>();
    const engine::Canvas* canvas = CanvasOf(self);
    // Centres are comparable only within one canvas, hence the test that both ends find the same
    // one.
    if (rect && goalRect && canvas && canvas == CanvasOf(*goal)) {
        const engine::Vec2 a = Centre(*rect, *canvas), b = Centre(*goalRect, *canvas);
        const engine::Vec3 from{a.x, a.y, 0}, to{b.x, b.y, 0};
        const engine::Vec3 next = engine::MoveTowards(from, to, step);
        // The step is added as a difference because anchoredPosition is relative to the anchors,
        // while the centres are in canvas coordinates. At speed 500 a frame of 0.02 seconds moves
        // the rect up to 10 units.
        rect->anchoredPosition += engine::Vec2{next.x - from.x, next.y - from.y};
        if (engine::Distance(next, to) < kArrivalDistance) Ctx().world->Destroy(&GetGameObject());
        return;
    }
    self.SetPosition(engine::MoveTowards(self.Position(), goal->Position(), step));
    if (engine::Distance(self.Position(), goal->Position()) < kArrivalDistance)
        Ctx().world->Destroy(&GetGameObject());
}
