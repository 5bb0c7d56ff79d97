/*
 * Turns UI items, guard markers, ad boxes and overlays into ImGui draw-list geometry that is cheap
 * for a software rasterizer. Shapes go down under Untextured, text switches to the font atlas for
 * its own span, and round fills are triangulated anew by FillFat. PaintUi walks its items in order
 * and replaces opaque boxes by queued clears. Those run only when the draw list is rendered, so
 * the painter must outlive that rendering, and PaintUi must not be called again before it.
 */
#include "app/desktop/window/UiPainter.h"

#include "app/desktop/WorldScene.h"
#include "app/desktop/window/UiRenderer.h"

#include <GL/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace cellbreak::desktop {

namespace {

// Channels outside 0 to 1 saturate: 1.2 becomes 255 and -0.1 becomes 0.
unsigned ToU32(const engine::Color& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
                                                 std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a, 0.0f, 1.0f)));
}

// Clears its rectangle of the framebuffer; the backend sets the scissor again for the next
// batch it draws.
void ClearRectangle(const ImDrawList*, const ImDrawCmd* cmd) {
    // The data is the pointer PaintUi gave to AddCallback, read only at rendering time.
    const auto& clear = *static_cast<const UiPainter::Clear*>(cmd->UserCallbackData);
    // glClear keeps to this rectangle only while the scissor test is on, which UiRenderer::SetUp
    // sees to; without it the whole framebuffer would be cleared. Blending does not apply to a
    // clear, so the colour simply replaces what was there.
    glScissor(clear.x, clear.y, clear.w, clear.h);
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

// At most this many clears a frame; further opaque boxes are drawn.
constexpr std::size_t kMaxClears = 64;

// Within its scope the shapes are painted untextured and lines as geometry rather than from
// the atlas's baked lines, so that only the glyphs need the atlas.
class Untextured {
public:
    // ImGui's baked lines are sampled from the atlas. With the flag off, AddLine, AddRect and
    // AddCircle emit plain coloured triangles, which can be drawn with no texture at all.
    explicit Untextured(ImDrawList& draw) : draw_(draw) {
        draw.Flags &= ~ImDrawListFlags_AntiAliasedLinesUseTex;
        draw.PushTextureID(kUntextured);
    }
    ~Untextured() { draw_.PopTextureID(); }
    // The texture push and pop must pair up; a copy would pop a second time.
    Untextured(const Untextured&) = delete;
    Untextured& operator=(const Untextured&) = delete;

private:
    ImDrawList& draw_;
};

// ImGui lays a convex fill out as a fan from its first point: slivers across the whole shape,
// each of which the software rasterizer walks block by block along its edges. Laid out again
// with the same points as a triangle across the middle and ever smaller ones toward the rim,
// a disc or a rounded box costs little more than its pixels.
void FatTriangles(ImDrawIdx* out, unsigned base, unsigned stride, int a, int b, int points, int& k) {
    // Fills the arc from point a to point b: one triangle joins its ends to its middle point, then
    // each half is done the same way. From 0 to 4 this gives 0,2,4, then 0,1,2 and 2,3,4, so b - a
    // - 1 triangles. A span of one edge has nothing inside it and ends the recursion.
    if (b - a < 2) return;
    const int m = (a + b) / 2;
    out[k++] = static_cast<ImDrawIdx>(base + stride * static_cast<unsigned>(a));
    out[k++] = static_cast<ImDrawIdx>(base + stride * static_cast<unsigned>(m));
    // Only b can equal points, at the end of the last arc, where it wraps round to point 0.
    out[k++] = static_cast<ImDrawIdx>(base + stride * static_cast<unsigned>(b % points));
    FatTriangles(out, base, stride, a, m, points, k);
    FatTriangles(out, base, stride, m, b, points, k);
}

// Runs `add`, which adds one convex fill, and lays its inside out again (its rim's
// anti-aliasing fringe is left as it is). Anything not laid out as the fan expected stays.
template <class Add>
void FillFat(ImDrawList& draw, Add add) {
    // These sizes mark where the new fill begins, so nothing painted earlier is touched.
    const int firstIndex = draw.IdxBuffer.Size, firstVertex = draw.VtxBuffer.Size;
    add();
    const bool smooth = (draw.Flags & ImDrawListFlags_AntiAliasedFill) != 0;
    const int added = draw.VtxBuffer.Size - firstVertex;
    // With anti-aliasing ImGui writes two vertices a point, the inner one and then the fringe's
    // outer one, so the inside's vertices lie 2 apart; otherwise there is one a point.
    const int points = smooth ? added / 2 : added;
    const int fill = (points - 2) * 3;
    // A fill that added nothing, such as one of a fully transparent colour, also leaves here,
    // before out[0] is read.
    if (points < 5 || draw.IdxBuffer.Size - firstIndex < fill) return;
    ImDrawIdx* out = draw.IdxBuffer.Data + firstIndex;
    // The base is taken from the first index, not from firstVertex: indices count from the
    // command's VtxOffset, which moves on when a list grows large.
    const unsigned base = out[0], stride = smooth ? 2 : 1;
    for (int t = 0; t < points - 2; ++t)
        if (out[3 * t] != base || out[3 * t + 2] != base + stride * static_cast<unsigned>(t + 2)) return;
    int k = 0;
    // Twelve points start with the triangle 0,4,8, followed by the arcs 0 to 4, 4 to 8 and 8 to
    // 12. That makes 1 + 3 + 3 + 3 = 10 triangles, the same points - 2 as the fan had, so the new
    // indices overwrite the old ones exactly and the fringe's, which come after them, keep their
    // place.
    const int third = points / 3, twoThirds = 2 * points / 3;
    out[k++] = static_cast<ImDrawIdx>(base);
    out[k++] = static_cast<ImDrawIdx>(base + stride * static_cast<unsigned>(third));
    out[k++] = static_cast<ImDrawIdx>(base + stride * static_cast<unsigned>(twoThirds));
    FatTriangles(out, base, stride, 0, third, points, k);
    FatTriangles(out, base, stride, third, twoThirds, points, k);
    FatTriangles(out, base, stride, twoThirds, points, points, k);
}

// With segments at 0 ImGui picks the number from the radius.
void FillCircle(ImDrawList& draw, ImVec2 centre, float radius, unsigned color, int segments = 0) {
    FillFat(draw, [&] { draw.AddCircleFilled(centre, radius, color, segments); });
}

// A square-cornered rectangle is two triangles already, so only a rounded one goes through
// FillFat.
void FillRect(ImDrawList& draw, ImVec2 min, ImVec2 max, unsigned color, float rounding = 0) {
    if (rounding <= 0) {
        draw.AddRectFilled(min, max, color);
        return;
    }
    FillFat(draw, [&] { draw.AddRectFilled(min, max, color, rounding); });
}

ImVec2 Min(const PixelRect& r) { return {r.x, r.y}; }
ImVec2 Max(const PixelRect& r) { return {r.x + r.w, r.y + r.h}; }

// The HUD's icons, drawn from primitives in a square.
void PaintIcon(ImDrawList& draw, const UiItem& item) {
    const PixelRect& r = item.rect;
    // Everything scales from the width, taken as the square's side; the rectangle's height is not
    // read.
    const float s = r.w, cx = r.x + s * 0.5f, cy = r.y + s * 0.5f;
    const unsigned shadow = IM_COL32(0, 0, 0, 140);
    switch (item.glyph) {
        case UiItem::Glyph::Heart: {
            const unsigned red = IM_COL32(235, 50, 60, 255);
            FillCircle(draw, {cx - s * 0.2f, cy - s * 0.1f}, s * 0.24f, red, 16);
            FillCircle(draw, {cx + s * 0.2f, cy - s * 0.1f}, s * 0.24f, red, 16);
            // At the height of the triangle's top edge the lobes reach 0.2 + sqrt(0.24² - 0.08²),
            // about 0.43 of the side, from the middle. That is the triangle's half width, so the
            // outline runs on without a step; moving one shape means moving the other.
            draw.AddTriangleFilled({cx - s * 0.43f, cy - s * 0.02f}, {cx + s * 0.43f, cy - s * 0.02f},
                                   {cx, cy + s * 0.42f}, red);
            break;
        }
        case UiItem::Glyph::Noise: {
            // A foot print with sound waves.
            const unsigned yellow = IM_COL32(245, 205, 60, 255);
            FillCircle(draw, {cx - s * 0.22f, cy + s * 0.05f}, s * 0.16f, yellow, 12);
            FillCircle(draw, {cx - s * 0.22f, cy + s * 0.3f}, s * 0.1f, yellow, 12);
            // Three arcs of radius 0.2, 0.34 and 0.48 of the side, open 0.7 radians to each side
            // of straight right. The comma makes both calls one loop body: PathStroke also empties
            // the path, so an arc is not joined to the one before it.
            for (int i = 0; i < 3; ++i)
                draw.PathArcTo({cx - s * 0.1f, cy}, s * (0.2f + 0.14f * static_cast<float>(i)), -0.7f, 0.7f,
                               8),
                    draw.PathStroke(yellow, 0, std::max(2.0f, s * 0.07f));
            break;
        }
        case UiItem::Glyph::Target: {
            const unsigned white = IM_COL32(255, 255, 255, 240), red = IM_COL32(235, 60, 50, 255);
            // The dark ring goes first, wider and a little larger than the white one, and so edges
            // it against a bright scene.
            draw.AddCircle({cx, cy}, s * 0.42f, shadow, 24, s * 0.12f);
            draw.AddCircle({cx, cy}, s * 0.4f, white, 24, std::max(2.0f, s * 0.08f));
            draw.AddCircle({cx, cy}, s * 0.22f, red, 24, std::max(2.0f, s * 0.08f));
            FillCircle(draw, {cx, cy}, s * 0.07f, red, 8);
            draw.AddLine({cx, r.y}, {cx, r.y + s * 0.2f}, white, 2);
            draw.AddLine({cx, r.y + s * 0.8f}, {cx, r.y + s}, white, 2);
            draw.AddLine({r.x, cy}, {r.x + s * 0.2f, cy}, white, 2);
            draw.AddLine({r.x + s * 0.8f, cy}, {r.x + s, cy}, white, 2);
            break;
        }
        case UiItem::Glyph::Clock: {
            const unsigned white = IM_COL32(255, 255, 255, 240);
            draw.AddCircle({cx, cy}, s * 0.4f, white, 24, std::max(2.0f, s * 0.08f));
            // The hands are fixed; the icon shows no actual time.
            draw.AddLine({cx, cy}, {cx, cy - s * 0.26f}, white, std::max(2.0f, s * 0.07f));
            draw.AddLine({cx, cy}, {cx + s * 0.2f, cy + s * 0.05f}, white, std::max(2.0f, s * 0.07f));
            break;
        }
        case UiItem::Glyph::None:
            break;
    }
}

// Turns the vertices painted since `first` by `angle` (counter-clockwise as seen) about `centre`.
void TurnVertices(ImDrawList& draw, int first, float angle, ImVec2 centre) {
    // Only positions change, so the indices stay good. A quarter turn has c = 0 and s = 1: a point
    // 10 to the right of the centre (dx = 10, dy = 0) lands at centre.y - 10, straight above it.
    const float c = std::cos(angle), s = std::sin(angle);
    for (int i = first; i < draw.VtxBuffer.Size; ++i) {
        ImVec2& p = draw.VtxBuffer[i].pos;
        const float dx = p.x - centre.x, dy = p.y - centre.y;
        // Window y points down: a turn that reads counter-clockwise takes +x toward -y.
        p = {centre.x + dx * c + dy * s, centre.y - dx * s + dy * c};
    }
}

// The factor scales the colour and alpha the opacity, independently of each other.
unsigned Shaded(const engine::Color& c, float factor, float alpha = 1) {
    return ToU32({c.r * factor, c.g * factor, c.b * factor, c.a * alpha});
}

// The sprites the UI names, drawn from primitives in their rectangle (an upright picture, so a
// turn of the item shows).
void PaintSprite(ImDrawList& draw, const UiItem& item) {
    const PixelRect& r = item.rect;
    // The shorter side sets the radius, so a disc stays round and inside an oblong rectangle.
    const float radius = std::min(r.w, r.h) * 0.5f;
    const ImVec2 c{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    const unsigned color = ToU32(item.color);
    switch (item.sprite) {
        case UiItem::Sprite::Coin: {
            // A rimmed disc with a star struck in it.
            FillCircle(draw, c, radius, Shaded(item.color, 0.72f), 32);
            FillCircle(draw, c, radius * 0.82f, color, 32);
            const unsigned star = Shaded(item.color, 0.68f);
            // Each pass draws one point of the star: its tip at angle a and the notches 36 degrees
            // to either side of it. The first a is -90 degrees, which is up since window y points
            // down, and the tips lie 72 degrees apart.
            for (int i = 0; i < 5; ++i) {
                const float a = -0.5f * static_cast<float>(M_PI) + 2 * static_cast<float>(M_PI) * i / 5.0f;
                const float b = a + static_cast<float>(M_PI) / 5.0f, d = a - static_cast<float>(M_PI) / 5.0f;
                const float outer = radius * 0.58f, inner = radius * 0.24f;
                draw.AddTriangleFilled({c.x + outer * std::cos(a), c.y + outer * std::sin(a)},
                                       {c.x + inner * std::cos(b), c.y + inner * std::sin(b)},
                                       {c.x + inner * std::cos(d), c.y + inner * std::sin(d)}, star);
            }
            // The five triangles leave a pentagon open in the middle, with its corners at 0.24 of
            // the radius; this disc of 0.25 covers it.
            FillCircle(draw, c, radius * 0.25f, star, 12);
            break;
        }
        case UiItem::Sprite::Spinner: {
            // Dots round a circle, fading behind the leading one (at the top).
            constexpr int kDots = 10;
            for (int i = 0; i < kDots; ++i) {
                // The angle falls with i, so later dots trail counter-clockwise as seen. Dot 0 is
                // opaque with a size of 0.16 of the radius; dot 9 has fade 0.1 and a size of
                // 0.088. The picture itself stands still: turning it is left to the item's angle.
                const float a = -0.5f * static_cast<float>(M_PI) - 2 * static_cast<float>(M_PI) * i / kDots;
                const float fade = 1 - static_cast<float>(i) / kDots;
                FillCircle(draw, {c.x + radius * 0.75f * std::cos(a), c.y + radius * 0.75f * std::sin(a)},
                           radius * (0.08f + 0.08f * fade), Shaded(item.color, 1, fade), 10);
            }
            break;
        }
        case UiItem::Sprite::Ring:
            FillCircle(draw, c, radius, Shaded(item.color, 1, 0.5f), 40);
            // The line is 5 thick, so it is centred 3 inside the rim to stay within the disc.
            draw.AddCircle(c, radius - 3, color, 40, 5);
            break;
        case UiItem::Sprite::Knob:
            FillCircle(draw, c, radius, color, 32);
            draw.AddCircle(c, radius * 0.7f, Shaded(item.color, 1, 0.6f), 32, 3);
            break;
        case UiItem::Sprite::Keyhole: {
            // A lock's cylinder: a rimmed disc with an upright keyhole.
            FillCircle(draw, c, radius, Shaded(item.color, 0.6f), 40);
            FillCircle(draw, c, radius * 0.86f, color, 40);
            // The hole is three overlapping shapes; its colour is opaque, so the overlaps do not
            // show.
            const unsigned hole = IM_COL32(12, 12, 16, 255);
            FillCircle(draw, {c.x, c.y - radius * 0.18f}, radius * 0.17f, hole, 16);
            draw.AddTriangleFilled({c.x - radius * 0.08f, c.y - radius * 0.18f},
                                   {c.x + radius * 0.08f, c.y - radius * 0.18f}, {c.x, c.y + radius * 0.5f},
                                   hole);
            FillRect(draw, {c.x - radius * 0.1f, c.y - radius * 0.1f},
                     {c.x + radius * 0.1f, c.y + radius * 0.45f}, hole, radius * 0.05f);
            break;
        }
        case UiItem::Sprite::None:
            break;
    }
}

// A filled image: horizontal from the left, vertical from the bottom, radial as a pie
// clockwise from the top.
void FilledBox(ImDrawList& draw, const UiItem& item) {
    const PixelRect& r = item.rect;
    const unsigned color = ToU32(item.color);
    // A negative method is a plain box, and a fill of 1 or more covers the whole rectangle
    // whatever the method, with no track or frame.
    if (item.fillMethod < 0 || item.fill >= 1) {
        FillRect(draw, Min(r), Max(r), color, item.control ? std::min(r.w, r.h) * 0.15f : 0);
        return;
    }
    // What is not filled shows as a dark track under a thin frame (the HUD's bars).
    if (item.fillMethod <= 1) {
        FillRect(draw, Min(r), Max(r), IM_COL32(10, 12, 16, 150));
        draw.AddRect(Min(r), Max(r), IM_COL32(255, 255, 255, 70), 0, 0, 1.5f);
    }
    // Tested after the track is painted, so an empty bar still shows its track and frame while an
    // empty pie shows nothing.
    if (item.fill <= 0) return;
    switch (item.fillMethod) {
        case 0:
            FillRect(draw, Min(r), {r.x + r.w * item.fill, r.y + r.h}, color);
            break;
        case 1:
            // The bar grows upward from the bottom edge: filled to 0.25 and 40 high, it starts at
            // r.y + 30.
            FillRect(draw, {r.x, r.y + r.h * (1 - item.fill)}, Max(r), color);
            break;
        default: {
            const ImVec2 c{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
            const float radius = std::min(r.w, r.h) * 0.5f;
            const float start = -0.5f * static_cast<float>(M_PI);
            // The centre goes in first and becomes point 0. Past a half turn the pie is no longer
            // convex, but with the centre as point 0 each triangle FillFat lays out spans only
            // about a third of the sweep, so none strays outside the pie.
            draw.PathLineTo(c);
            draw.PathArcTo(c, radius, start, start + 2 * static_cast<float>(M_PI) * item.fill, 40);
            FillFat(draw, [&] { draw.PathFillConvex(color); });
        }
    }
}

}  // namespace

// The rectangle places and wraps the text but does not clip it: a text taller than r runs over its
// edges.
void UiPainter::Text(ImDrawList& draw, const PixelRect& r, std::string_view text, float size, unsigned color,
                     int alignment) const {
    if (text.empty() || size < 1) return;
    // ImGui is given both ends, so the view need not be null-terminated.
    const char* begin = text.data();
    const char* end = begin + text.size();
    // ImGui takes a wrap width of 0 as no wrapping; the minimum of one font size keeps a rectangle
    // without width from turning it off.
    const float wrap = std::max(r.w, size);
    // The whole text is measured before any of it is placed, as the middle and bottom rows need
    // its total height to find the first line's y.
    const ImVec2 extent = font_->CalcTextSizeA(size, FLT_MAX, wrap, begin, end);
    // UiRenderer picks its program by the command's texture, so this push is what gets the glyphs
    // sampled from the atlas. It nests within an Untextured scope and the pop returns to that.
    draw.PushTextureID(font_->ContainerAtlas->TexID);
    // Alignment counts nine cells row by row from the top left: 3 is column 0, row 1 (left,
    // middle) and 4 is centred both ways.
    const int column = alignment % 3, row = alignment / 3;
    float y = row == 0 ? r.y : row == 1 ? r.y + (r.h - extent.y) * 0.5f : r.y + r.h - extent.y;
    // Each line is placed on its own, so centred and right-aligned texts stay so line by line.
    for (const char* line = begin; line < end;) {
        const char* stop = line;
        while (stop < end && *stop != '\n') ++stop;
        // A line that wraps is measured and placed as one block, by its widest row.
        const ImVec2 lineExtent = font_->CalcTextSizeA(size, FLT_MAX, wrap, line, stop);
        const float x = column == 0   ? r.x
                        : column == 1 ? r.x + (r.w - lineExtent.x) * 0.5f
                                      : r.x + r.w - lineExtent.x;
        draw.AddText(font_, size, {x, y}, color, line, stop, wrap);
        // A wrapped line moves y down by all of its rows, and an empty one still by a full size.
        y += std::max(lineExtent.y, size);
        line = stop < end ? stop + 1 : end;
    }
    draw.PopTextureID();
}

// Reserved once, up to the count at which PaintUi stops queuing. Emptying a vector keeps its
// capacity, so push_back never reallocates under the pointers already handed out.
UiPainter::UiPainter(ImFont* font) : font_(font) { clears_.reserve(kMaxClears); }

void UiPainter::PaintUi(ImDrawList& draw, const std::vector<UiItem>& items) {
    clears_.clear();
    const Untextured shapes(draw);
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 scale = io.DisplayFramebufferScale;
    // GL counts rows from the bottom, so the height in framebuffer pixels is needed to turn y
    // over.
    const float framebufferHeight = io.DisplaySize.y * scale.y;
    // Queues a clear of the window pixels whose centres a rectangle covers, as a fill would
    // shade them; false when the clears are used up.
    auto clear = [&](const PixelRect& r, const engine::Color& color) {
        if (clears_.size() >= kMaxClears) return false;
        // Rounding an edge keeps a pixel just when its centre lies inside: at scale 1, from 10.4
        // to 20.6 gives x0 = 10 and x1 = 21, which is pixels 10 to 20.
        const int x0 = static_cast<int>(std::lround(r.x * scale.x)),
                  x1 = static_cast<int>(std::lround((r.x + r.w) * scale.x));
        // The bottom edge gives the lower bound: in a framebuffer 720 high at scale 1, a box at y
        // = 100 with height 50 runs from 570 to 620.
        const int y0 = static_cast<int>(std::lround(framebufferHeight - (r.y + r.h) * scale.y)),
                  y1 = static_cast<int>(std::lround(framebufferHeight - r.y * scale.y));
        // A box that covers no pixel centre counts as done, without using up a clear.
        if (x1 <= x0 || y1 <= y0) return true;
        clears_.push_back({x0, y0, x1 - x0, y1 - y0, std::clamp(color.r, 0.0f, 1.0f),
                           std::clamp(color.g, 0.0f, 1.0f), std::clamp(color.b, 0.0f, 1.0f)});
        // A callback is a command of its own in the list, so the clear falls after what was
        // painted before it and under what comes later.
        draw.AddCallback(&ClearRectangle, &clears_.back());
        return true;
    };
    for (const UiItem& item : items) {
        const PixelRect& r = item.rect;
        // clear() queues as it answers, so it must be asked only about an opaque box. When it
        // refuses, the box is drawn below like any other item.
        if (IsOpaqueBox(item) && clear(r, item.color)) continue;
        // Marks where this item's vertices begin, for the turn at the end of the loop.
        const int firstVertex = draw.VtxBuffer.Size;
        switch (item.kind) {
            case UiItem::Kind::Box:
                if (item.sprite != UiItem::Sprite::None) {
                    PaintSprite(draw, item);
                    break;
                }
                FilledBox(draw, item);
                // The frame goes over the fill, with the same rounding that FilledBox gives a
                // control.
                if (item.control)
                    draw.AddRect(Min(r), Max(r), IM_COL32(255, 255, 255, 90), std::min(r.w, r.h) * 0.15f, 0,
                                 2);
                break;
            case UiItem::Kind::Text:
                Text(draw, r, item.text, item.fontPixels, ToU32(item.color), item.alignment);
                break;
            case UiItem::Kind::Check: {
                const float s = std::min(r.w, r.h) * 0.6f;
                const ImVec2 a{r.x + (r.w - s) * 0.5f, r.y + (r.h - s) * 0.5f};
                draw.AddRect(a, {a.x + s, a.y + s}, IM_COL32(255, 255, 255, 220), 3, 0, 2);
                // The fill serves as on or off here: any value above 0 paints the whole mark.
                if (item.fill > 0)
                    FillRect(draw, {a.x + s * 0.2f, a.y + s * 0.2f}, {a.x + s * 0.8f, a.y + s * 0.8f},
                             IM_COL32(90, 220, 120, 255), 2);
                break;
            }
            case UiItem::Kind::Icon:
                PaintIcon(draw, item);
                break;
            case UiItem::Kind::SliderTrack: {
                // In a rectangle 30 high the bar is 6 thick and the handle's radius 8.4. At a fill
                // of 0 or 1 the handle is centred on the rectangle's end, so half of it reaches
                // past.
                const float mid = r.y + r.h * 0.5f, th = std::max(4.0f, r.h * 0.2f);
                FillRect(draw, {r.x, mid - th * 0.5f}, {r.x + r.w, mid + th * 0.5f},
                         IM_COL32(40, 40, 48, 200), th);
                FillRect(draw, {r.x, mid - th * 0.5f}, {r.x + r.w * item.fill, mid + th * 0.5f},
                         ToU32(item.color), th);
                FillCircle(draw, {r.x + r.w * item.fill, mid}, th * 1.4f, IM_COL32(255, 255, 255, 240));
                break;
            }
        }
        // Done after painting, whatever the kind, so text turns with the rest: its glyphs are
        // vertices too.
        if (item.angle != 0)
            TurnVertices(draw, firstVertex, item.angle, {r.x + r.w * 0.5f, r.y + r.h * 0.5f});
    }
}

void UiPainter::PaintMarkers(ImDrawList& draw, const DrawList& list, float width, float height,
                             float time) const {
    const Untextured shapes(draw);
    // A window 1080 high gives markers of 48.6; the floor of 18 keeps them readable in a small
    // one.
    const float size = std::max(18.0f, height * 0.045f);
    for (const Marker& m : list.markers) {
        float x = 0, y = 0;
        if (!ProjectToWindow(list, m.position, width, height, x, y)) continue;
        // The margin lets a marker slide out over the edge instead of vanishing while part of it
        // still shows. Its widest part, the pulsing ring, reaches 0.55 * 1.12 * 1.45, about 0.9 of
        // the size.
        if (x < -size || y < -size || x > width + size || y > height + size) continue;
        // This look stands for any mark but Alerted and Chasing, which replace it below.
        unsigned fill = IM_COL32(250, 210, 60, 235);
        const char* glyph = "?";
        float radius = size * 0.55f;
        if (m.mark == GuardMark::Alerted) {
            fill = IM_COL32(255, 140, 30, 240);
            glyph = "!";
        } else if (m.mark == GuardMark::Chasing) {
            fill = IM_COL32(235, 40, 30, 245);
            glyph = "!";
            // The radius swings 12 percent either way, a full pulse taking 2 pi / 12, about 0.52,
            // in the unit of time. The ring, disc, tail and text box all follow it; the glyph's
            // size does not.
            radius *= 1.0f + 0.12f * std::sin(time * 12.0f);
            draw.AddCircle({x, y}, radius * 1.45f, IM_COL32(235, 40, 30, 150), 24, 3);
        }
        // A speech-bubble disc with its tail toward the head.
        draw.AddTriangleFilled({x - radius * 0.35f, y + radius * 0.7f},
                               {x + radius * 0.35f, y + radius * 0.7f}, {x, y + radius * 1.4f}, fill);
        // The tail's upper corners lie about 0.78 of the radius from the centre, inside the disc,
        // so no gap opens between the two.
        FillCircle(draw, {x, y}, radius, fill, 24);
        draw.AddCircle({x, y}, radius, IM_COL32(40, 20, 10, 200), 24, 2);
        Text(draw, {x - radius, y - radius, radius * 2, radius * 2}, glyph, size, IM_COL32(30, 20, 10, 255),
             4);
    }
}

void UiPainter::PaintAdBoxes(ImDrawList& draw, const std::vector<AdBox>& boxes) const {
    const Untextured shapes(draw);
    char line[256];
    for (const AdBox& box : boxes) {
        FillRect(draw, Min(box.rect), Max(box.rect), IM_COL32(245, 245, 250, 235));
        draw.AddRect(Min(box.rect), Max(box.rect), IM_COL32(30, 110, 220, 255), 0, 0, 2);
        // A label longer than the buffer is cut short and still terminated. Text splits it at the
        // newline and centres each line by itself.
        std::snprintf(line, sizeof line, "Test Ad: %s %s\n%s", box.network.c_str(), box.format.c_str(),
                      box.unit.c_str());
        // A box 50 high gets text of size 11; from a height of 100 on the size stays at 22.
        const float size = std::clamp(box.rect.h * 0.22f, 10.0f, 22.0f);
        Text(draw, box.rect, line, size, IM_COL32(20, 30, 60, 255), 4);
    }
}

void UiPainter::PaintOverlay(ImDrawList& draw, const AdOverlay& overlay, float width, float height,
                             bool closeHovered) const {
    const ShownAd& ad = overlay.Shown();
    // With neither screen up nothing is painted, the close button included. When both are, the ad
    // is shown and the debugger is not.
    if (!ad.up && !overlay.DebuggerOpen()) return;
    const Untextured shapes(draw);
    const PixelRect screen{0, 0, width, height};
    char line[512];
    if (ad.up) {
        FillRect(draw, {0, 0}, {width, height}, IM_COL32(16, 22, 40, 250));
        FillRect(draw, {width * 0.1f, height * 0.18f}, {width * 0.9f, height * 0.82f},
                 IM_COL32(36, 52, 96, 255), 18);
        std::snprintf(line, sizeof line, "Test Ad\n%s  -  %s\n%s", ad.network.c_str(), ad.format.c_str(),
                      ad.unit.c_str());
        Text(draw, {0, height * 0.2f, width, height * 0.4f}, line, height * 0.06f,
             IM_COL32(255, 255, 255, 255), 4);
        if (ad.rewarded) {
            // The time left is rounded up, so 0.2 still reads as 1 s and the count does not reach
            // 0 early.
            if (ad.rewardEarned)
                std::snprintf(line, sizeof line, "Reward earned - close the ad to collect it");
            else
                std::snprintf(line, sizeof line, "Reward in %d s",
                              static_cast<int>(std::ceil(ad.rewardLeft)));
            Text(draw, {0, height * 0.6f, width, height * 0.15f}, line, height * 0.05f,
                 ad.rewardEarned ? IM_COL32(120, 230, 140, 255) : IM_COL32(255, 210, 90, 255), 4);
        } else {
            // Time shown so far is cut to whole seconds: 4.9 reads as 4 s.
            std::snprintf(line, sizeof line, "%d s", static_cast<int>(ad.seconds));
            Text(draw, {0, height * 0.6f, width, height * 0.15f}, line, height * 0.04f,
                 IM_COL32(200, 200, 220, 255), 4);
        }
    } else {
        FillRect(draw, {0, 0}, {width, height}, IM_COL32(245, 246, 250, 252));
        Text(draw, {width * 0.05f, height * 0.04f, width * 0.9f, height * 0.1f}, "MAX Mediation Debugger",
             height * 0.055f, IM_COL32(20, 30, 60, 255), 3);
        float y = height * 0.16f;
        const float size = std::max(12.0f, height * 0.03f);
        for (const auto& unit : overlay.DebuggerUnits()) {
            // States outside the named ones fall through to a neutral dark colour.
            const unsigned color = unit.state == "ready" || unit.state == "loaded"
                                       ? IM_COL32(20, 130, 60, 255)
                                   : unit.state == "failed" ? IM_COL32(190, 40, 30, 255)
                                                            : IM_COL32(40, 40, 60, 255);
            // Columns: format, unit, state (and whether an ad view is on screen).
            Text(draw, {width * 0.05f, y, width * 0.2f, size * 1.3f}, platform::max::FormatKey(unit.format),
                 size, color, 3);
            Text(draw, {width * 0.25f, y, width * 0.45f, size * 1.3f}, unit.unitId, size, color, 3);
            std::snprintf(line, sizeof line, "%s%s", unit.state.c_str(), unit.visible ? " (on screen)" : "");
            Text(draw, {width * 0.72f, y, width * 0.25f, size * 1.3f}, line, size, color, 3);
            y += size * 1.4f;
            // A row needs one size of height; units that would cross the bottom edge are left out,
            // as the list does not scroll.
            if (y > height - size) break;
        }
        if (overlay.DebuggerUnits().empty())
            Text(draw, {width * 0.05f, y, width * 0.9f, size * 1.3f}, "No ad units yet", size,
                 IM_COL32(90, 90, 110, 255), 3);
    }
    (void)screen;
    // Painted last so that it lies over either screen; hovering changes only its colour.
    const PixelRect close = AdOverlay::CloseButton(width, height);
    FillCircle(draw, {close.x + close.w * 0.5f, close.y + close.h * 0.5f}, close.w * 0.5f,
               closeHovered ? IM_COL32(255, 255, 255, 255) : IM_COL32(210, 210, 220, 235));
    // The cross spans the middle 0.4 of the square; its ends lie about 0.28 of the width from the
    // centre, well within the disc's 0.5.
    const float m = close.w * 0.3f;
    draw.AddLine({close.x + m, close.y + m}, {close.x + close.w - m, close.y + close.h - m},
                 IM_COL32(20, 20, 30, 255), 3);
    draw.AddLine({close.x + close.w - m, close.y + m}, {close.x + m, close.y + close.h - m},
                 IM_COL32(20, 20, 30, 255), 3);
}

// One unaligned line needs neither Text nor an Untextured scope. No end is passed, so the text
// must be null-terminated.
void UiPainter::PaintStatus(ImDrawList& draw, const char* text) const {
    draw.PushTextureID(font_->ContainerAtlas->TexID);
    draw.AddText(font_, 14, {6, 4}, IM_COL32(255, 255, 255, 160), text);
    draw.PopTextureID();
}

}  // namespace cellbreak::desktop
