#pragma once
// Paints the UI list, the ad boxes and the full-screen overlays with Dear ImGui's draw lists.

#include "app/desktop/AdOverlay.h"
#include "app/desktop/DrawList.h"
#include "app/desktop/UiScene.h"

struct ImDrawList;
struct ImFont;

namespace cellbreak::desktop {

class UiPainter {
public:
    explicit UiPainter(ImFont* font) : font_(font) {}

    void PaintUi(ImDrawList& draw, const std::vector<UiItem>& items) const;
    // Over each guard that has noticed something, its state: a yellow "?" while suspicious,
    // an orange "!" when alerted, a red pulsing "!" while it chases.
    void PaintMarkers(ImDrawList& draw, const DrawList& list, float width, float height, float time) const;
    void PaintAdBoxes(ImDrawList& draw, const std::vector<AdBox>& boxes) const;
    // The full-screen ad, or the mediation debugger, over everything; with the close button.
    void PaintOverlay(ImDrawList& draw, const AdOverlay& overlay, float width, float height,
                      bool closeHovered) const;
    // A line of small text at the top left (frame figures, the input mode).
    void PaintStatus(ImDrawList& draw, const char* text) const;

private:
    void Text(ImDrawList& draw, const PixelRect& rect, std::string_view text, float size, unsigned color,
              int alignment) const;
    ImFont* font_;
};

}  // namespace cellbreak::desktop
