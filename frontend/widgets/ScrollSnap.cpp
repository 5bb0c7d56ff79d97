/*
 * Turns steps of any size into a wrapped panel index and lays the panels out from it. Each move
 * goes through GoToScreen, which stores the index before Layout places the panels.
 */
#include "frontend/widgets/ScrollSnap.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace cellbreak {

void ScrollSnap::Awake() { GoToScreen(startingScreen); }

int ScrollSnap::PanelCount() const { return content ? content->GetTransform().ChildCount() : 0; }

void ScrollSnap::NextScreen() { GoToScreen(current_ + 1); }

void ScrollSnap::PreviousScreen() { GoToScreen(current_ - 1); }

void ScrollSnap::GoToScreen(int index) {
    const int n = PanelCount();
    // The second modulo handles negatives: with 5 panels, -1 becomes 4.
    current_ = n > 0 ? ((index % n) + n) % n : 0;
    Layout();
}

void ScrollSnap::Layout() {
    const int n = PanelCount();
    for (int i = 0; i < n; ++i) {
        auto& panel = content->GetTransform().GetChild(i)->GetGameObject();
        // Offsets run from -n/2 to n/2 around the centred panel, so the list reads as a ring.
        int offset = ((i - current_) % n + n) % n;
        // With 5 panels and panel 0 centred, panel 4 has offset 4, which becomes -1: just left of
        // centre.
        if (offset > n / 2) offset -= n;
        if (auto* rect = panel.GetComponent<engine::RectTransform>())
            rect->anchoredPosition = {static_cast<float>(offset) * panelSpacing, rect->anchoredPosition.y};
        if (auto* image = panel.GetComponent<engine::Image>())
            image->color = offset == 0 ? centredColor : othersColor;
    }
}

}  // namespace cellbreak
