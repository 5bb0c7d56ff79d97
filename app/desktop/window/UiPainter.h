#pragma once
// Paints the UI list, the ad boxes and the full-screen overlays with Dear ImGui's draw lists.
// Opaque boxes standing square are cleared into the window instead of drawn: a clear of a
// rectangle costs the software renderer far less than shading its pixels.

#include "app/desktop/AdOverlay.h"
#include "app/desktop/DrawList.h"
#include "app/desktop/UiScene.h"

struct ImDrawList;
struct ImFont;

namespace cellbreak::desktop {

class UiPainter {
public:
    explicit UiPainter(ImFont* font);

    // Paints the list into `draw`; the list's clears are kept until the next call, for the
    // draw list's rendering.
    void PaintUi(ImDrawList& draw, const std::vector<UiItem>& items);
    // Over each guard that has noticed something, its state: a yellow "?" while suspicious,
    // an orange "!" when alerted, a red pulsing "!" while it chases.
    void PaintMarkers(ImDrawList& draw, const DrawList& list, float width, float height, float time) const;
    void PaintAdBoxes(ImDrawList& draw, const std::vector<AdBox>& boxes) const;
    // The full-screen ad, or the mediation debugger, over everything; with the close button.
    void PaintOverlay(ImDrawList& draw, const AdOverlay& overlay, float width, float height,
                      bool closeHovered) const;
    // A line of small text at the top left (frame figures, the input mode).
    void PaintStatus(ImDrawList& draw, const char* text) const;

    // A rectangle of the framebuffer cleared to a colour (lower-left origin, whole pixels).
    struct Clear {
        int x = 0, y = 0, w = 0, h = 0;
        float r = 0, g = 0, b = 0;
    };
    // The clears of the last PaintUi, in painting order.
    const std::vector<Clear>& Clears() const { return clears_; }

private:
    void Text(ImDrawList& draw, const PixelRect& rect, std::string_view text, float size, unsigned color,
              int alignment) const;
    ImFont* font_;
    // Kept at a fixed capacity, so the callbacks' pointers into it stay valid.
    std::vector<Clear> clears_;
};

}  // namespace cellbreak::desktop
