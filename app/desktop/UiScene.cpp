/*
 * Flattens the world's canvases into a list of drawable items in window pixels and routes pointer
 * presses back to the objects. Collect refreshes the cached component pointers, sorts the root
 * canvases, walks each object tree to append items, then removes what cannot be seen. List order
 * is paint order, so the later steps must keep it. ControlAt and ClickAt work on the canvases the
 * last Collect left behind, so they follow it. The free functions search the world directly and
 * need no scene.
 */
#include "app/desktop/UiScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/Ui.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace cellbreak::desktop {

namespace {

engine::Color Multiply(const engine::Color& a, const engine::Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// A canvas drawn on its own: active, enabled, screen space, and not inside another canvas
// (a nested canvas is drawn with its parent's tree).
bool IsRootCanvas(const engine::Canvas& canvas) {
    const engine::GameObject& g = canvas.GetGameObject();
    if (!canvas.IsActiveAndEnabled() || g.DestroyPending()) return false;
    if (canvas.renderMode == engine::Canvas::RenderMode::WorldSpace) return false;
    // The whole chain of ancestors is searched, since plain objects may stand between a nested
    // canvas and its outer one.
    for (const engine::Transform* t = g.GetTransform().Parent(); t; t = t->Parent())
        if (t->GetGameObject().GetComponent<engine::Canvas>()) return false;
    return true;
}

// Equal sizes are required first, so the loop can index both names. The casts matter because
// tolower is undefined for negative char values.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

bool IsPlainBox(const UiItem& item) {
    return item.kind == UiItem::Kind::Box && !item.control && item.sprite == UiItem::Sprite::None &&
           (item.fillMethod < 0 || item.fill >= 1);
}

bool IsOpaqueBox(const UiItem& item) {
    return IsPlainBox(item) && item.angle == 0 && item.color.a >= kOpaqueAlpha;
}

// The turned box's extent is found from the absolute sine and cosine and laid about the same
// centre. A 100 x 20 box at (0, 0) given a quarter turn yields a 20 x 100 one at (40, -40).
PixelRect Bounds(const UiItem& item) {
    const PixelRect& r = item.rect;
    if (item.angle == 0) return r;
    const float c = std::abs(std::cos(item.angle)), s = std::abs(std::sin(item.angle));
    const float w = r.w * c + r.h * s, h = r.w * s + r.h * c;
    return {r.x + (r.w - w) * 0.5f, r.y + (r.h - h) * 0.5f, w, h};
}

// A name not listed here gives None, so its box is drawn as a plain rectangle and may hide what
// lies under it.
UiItem::Sprite SpriteNamed(std::string_view name) {
    if (name.empty()) return UiItem::Sprite::None;
    if (name == "coin") return UiItem::Sprite::Coin;
    if (name == "UI/Spinner") return UiItem::Sprite::Spinner;
    if (name == "JoystickBase") return UiItem::Sprite::Ring;
    if (name == "JoystickKnob") return UiItem::Sprite::Knob;
    if (name == "LockCylinder") return UiItem::Sprite::Keyhole;
    return UiItem::Sprite::None;
}

UiScene::Turn UiScene::Turn::About(const engine::Vec2& pivot, float radians) const {
    // p -> this(pivot + R(p - pivot)) = R_this R p + this(pivot - R pivot).
    const float c = std::cos(radians), s = std::sin(radians);
    // The sine and cosine of the summed angle come from the addition formulas. With no earlier
    // turn, a quarter turn about (10, 0) gives the offset (10, -10): the pivot itself turns to (0,
    // 10) and is moved back to (10, 0).
    Turn t;
    t.angle = angle + radians;
    t.cos = cos * c - sin * s;
    t.sin = sin * c + cos * s;
    t.offset = Apply(pivot - engine::Vec2{c * pivot.x - s * pivot.y, s * pivot.x + c * pivot.y});
    return t;
}

// The raw pointers kept here rely on the structure version changing whenever objects or components
// come or go. The parts are keyed by object address, so they must be forgotten too, or a new
// object at a reused address would get the old one's components.
void UiScene::Refresh(const engine::World& world) {
    if (world_ == &world && version_ == world.StructureVersion()) return;
    world_ = &world;
    version_ = world.StructureVersion();
    allCanvases_.clear();
    buttons_.clear();
    uiButtons_.clear();
    parts_.clear();
    for (engine::Component* c : world.AllComponents()) {
        if (auto* canvas = dynamic_cast<engine::Canvas*>(c)) allCanvases_.push_back(canvas);
        if (auto* button = dynamic_cast<engine::Button*>(c))
            buttons_.push_back(button);
        else if (auto* uiButton = dynamic_cast<engine::UIButton*>(c))
            uiButtons_.push_back(uiButton);
    }
}

// Looks an object's components up on the first request only; a missing component stays null and is
// remembered as missing. The reference survives later insertions, as unordered_map keeps its
// elements in place, but not a Refresh that clears the map.
const UiScene::Parts& UiScene::PartsOf(const engine::GameObject& g) {
    auto [it, made] = parts_.try_emplace(&g);
    if (made) {
        Parts& p = it->second;
        p.rect = g.GetComponent<engine::RectTransform>();
        p.canvas = g.GetComponent<engine::Canvas>() != nullptr;
        p.button = g.GetComponent<engine::Button>();
        p.uiButton = g.GetComponent<engine::UIButton>();
        p.toggle = g.GetComponent<engine::Toggle>();
        p.image = g.GetComponent<engine::Image>();
        p.sprite = g.GetComponent<engine::UISprite>();
        p.slider = g.GetComponent<engine::Slider>();
        p.text = g.GetComponent<engine::Text>();
        p.label = g.GetComponent<engine::UILabel>();
    }
    return it->second;
}

void UiScene::Collect(engine::World& world, float windowWidth, float windowHeight) {
    items_.clear();
    canvases_.clear();
    Refresh(world);
    for (engine::Canvas* canvas : allCanvases_) {
        // Tested on every call, because the cached list is rebuilt only when the structure
        // changes, while the render mode can be set at any time.
        if (!IsRootCanvas(*canvas)) continue;
        canvases_.push_back({canvas, CanvasLayout(canvas->referenceWidth, canvas->referenceHeight,
                                                  windowWidth, windowHeight)});
    }
    // Insertion sort: stable, in place, and there are only a few canvases.
    for (std::size_t i = 1; i < canvases_.size(); ++i)
        for (std::size_t j = i;
             j > 0 && canvases_[j - 1].canvas->sortingOrder > canvases_[j].canvas->sortingOrder; --j)
            std::swap(canvases_[j - 1], canvases_[j]);
    // The canvas list must be complete before this walk, since the recursion holds a reference to
    // its entry. Lower sorting orders go first and so end up underneath.
    for (const UiCanvas& entry : canvases_) {
        const engine::Canvas& canvas = *entry.canvas;
        CollectObject(canvas.GetGameObject(), {0, 0, canvas.referenceWidth, canvas.referenceHeight}, Turn{},
                      entry);
    }
    DropCovered(windowWidth, windowHeight);
}

namespace {

bool Inside(const PixelRect& a, const PixelRect& b) {
    return a.x >= b.x - 0.5f && a.y >= b.y - 0.5f && a.x + a.w <= b.x + b.w + 0.5f &&
           a.y + a.h <= b.y + b.h + 0.5f;
}

// Mixes the colour toward the shade by the shade's alpha and keeps the alpha of what lies under. A
// channel of 0.8 under black at alpha 0.5 becomes 0.4.
engine::Color Over(const engine::Color& under, const engine::Color& shade) {
    const float a = shade.a;
    return {under.r * (1 - a) + shade.r * a, under.g * (1 - a) + shade.g * a, under.b * (1 - a) + shade.b * a,
            under.a};
}

}  // namespace

void UiScene::DropCovered(float windowWidth, float windowHeight) {
    // From the top down: an item inside an opaque box drawn after it cannot be seen. A few
    // large boxes are enough.
    constexpr std::size_t kMaxOccluders = 16;
    occluders_.clear();
    hidden_.assign(items_.size(), 0);
    // The index is unsigned, so it is tested before it is decremented; the loop body sees the last
    // item first and item 0 last.
    for (std::size_t i = items_.size(); i-- > 0;) {
        const UiItem& item = items_[i];
        bool covered = false;
        // A turned item is judged by its bounding rectangle, so it is dropped only when all of it
        // is hidden.
        const PixelRect bounds = Bounds(item);
        for (const PixelRect& o : occluders_)
            if (Inside(bounds, o)) {
                covered = true;
                break;
            }
        if (covered) {
            hidden_[i] = 1;
            continue;
        }
        // A box of 64 x 64 pixels or less is not worth testing against. Once the sixteen places
        // are taken, further boxes merely hide nothing: items may then be painted needlessly, but
        // none goes missing. A covered box never gets here, as the box above it already hides the
        // same area.
        if (IsOpaqueBox(item) && occluders_.size() < kMaxOccluders && item.rect.w * item.rect.h > 64 * 64)
            occluders_.push_back(item.rect);
    }
    // Survivors move down in place, which keeps their paint order.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (!hidden_[i]) items_[kept++] = items_[i];
    items_.resize(kept);

    // A bottom box over the whole window is the background: the window is cleared to it.
    const PixelRect window{0, 0, windowWidth, windowHeight};
    covers_ = !items_.empty() && IsOpaqueBox(items_.front()) && Inside(window, items_.front().rect);
    if (!covers_) return;
    coverColor_ = items_.front().color;
    // An opaque box may have an alpha as low as 0.97; as the clear colour it becomes fully opaque.
    coverColor_.a = 1;
    items_.erase(items_.begin());
    // Over that background, a translucent shade across the whole window (a dialog's backdrop)
    // is the same as every colour beneath it mixed toward the shade's: blending is linear,
    // so the shade is folded in and never painted.
    kept = 0;
    // Items are compacted while being read. The kept count never exceeds i, so recolouring the
    // kept items cannot alter the shade being folded in.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const UiItem& item = items_[i];
        bool shade = IsPlainBox(item) && item.angle == 0 && Inside(window, item.rect);
        // Check marks and slider tracks paint colours of their own, which a fold would miss.
        for (std::size_t j = 0; shade && j < kept; ++j)
            shade = items_[j].kind == UiItem::Kind::Box || items_[j].kind == UiItem::Kind::Text;
        // One check mark, slider track or icon beneath is enough to keep the shade as an item of
        // its own.
        if (!shade) {
            items_[kept++] = item;
            continue;
        }
        // The shade reaches the background and the items already kept, which are those beneath it.
        // Items above it come later in the loop and keep their colours. Several shades fold one
        // after another, in paint order.
        coverColor_ = Over(coverColor_, item.color);
        for (std::size_t j = 0; j < kept; ++j) items_[j].color = Over(items_[j].color, item.color);
    }
    items_.resize(kept);
}

namespace {

// The HUD's readouts (the objects on its panel "GUI") get an icon to their left: health,
// foot-step noise, the kill target and the time left.
UiItem::Glyph GlyphFor(const engine::GameObject& g) {
    // Only direct children of the panel qualify, and the names must match exactly, case included.
    const engine::Transform* parent = g.GetTransform().Parent();
    if (!parent || parent->GetGameObject().Name() != "GUI") return UiItem::Glyph::None;
    const std::string_view name = g.Name();
    if (name == "HealthBar") return UiItem::Glyph::Heart;
    if (name == "NoiseMeter") return UiItem::Glyph::Noise;
    if (name == "KillCount") return UiItem::Glyph::Target;
    if (name == "Countdown") return UiItem::Glyph::Clock;
    return UiItem::Glyph::None;
}

}  // namespace

namespace {

// The object's own turn about z in radians (counter-clockwise), 0 when it stands square.
float TurnOf(const engine::Transform& t) {
    // Returns an exact 0 for an unrotated object, which lets callers skip the turning arithmetic.
    // Otherwise the angle is read from where the rotation takes the x axis: a quarter turn takes
    // it to (0, 1, 0), and atan2(1, 0) gives pi / 2.
    const engine::Quat q = t.LocalRotation();
    if (q.x == 0 && q.y == 0 && q.z == 0) return 0;
    const engine::Vec3 x = q * engine::Vec3{1, 0, 0};
    return std::atan2(x.y, x.x);
}

}  // namespace

// Appends the object's own items and then its children's, so children paint over their parent.
// Rectangles are passed down unturned with the accumulated turn beside them, as the layout works
// on upright rectangles. An inactive object ends the walk for its whole subtree, whereas a
// disabled component only loses its own item.
void UiScene::CollectObject(engine::GameObject& g, const engine::Vec4& parentRect, const Turn& parentTurn,
                            const UiCanvas& canvas) {
    if (!g.ActiveSelf() || g.DestroyPending()) return;
    engine::Vec4 rect = parentRect;
    // Without a RectTransform, or on a canvas, the object takes its parent's whole rectangle and
    // turns about its centre.
    engine::Vec2 pivot{rect.x + rect.z * 0.5f, rect.y + rect.w * 0.5f};
    const Parts& parts = PartsOf(g);
    if (const auto* rt = parts.rect; rt && !parts.canvas) {
        // The result is relative to the parent's corner, so the parent's position is added: a
        // local (10, 20) in a parent at (100, 50) lands at (110, 70). The pivot is a fraction of
        // the object's size, so 0.5 is the middle.
        const engine::Vec4 local = rt->RectInParent({parentRect.z, parentRect.w});
        rect = {parentRect.x + local.x, parentRect.y + local.y, local.z, local.w};
        pivot = {rect.x + rect.z * rt->pivot.x, rect.y + rect.w * rt->pivot.y};
    }
    // The object turns about its pivot, after (inside) its parents' turns.
    const float own = TurnOf(g.GetTransform());
    const Turn turn = own == 0 ? parentTurn : parentTurn.About(pivot, own);
    // Drawn unturned with its centre where the turns take it, then turned about that centre.
    engine::Vec4 placed = rect;
    // The offset is tested as well as the angle, because opposite turns of parent and child about
    // different pivots cancel in angle and still move the object.
    if (turn.angle != 0 || turn.offset.x != 0 || turn.offset.y != 0) {
        const engine::Vec2 centre = turn.Apply({rect.x + rect.z * 0.5f, rect.y + rect.w * 0.5f});
        placed = {centre.x - rect.z * 0.5f, centre.y - rect.w * 0.5f, rect.z, rect.w};
    }
    const PixelRect pixels = canvas.layout.ToWindow(placed);
    const float scale = canvas.layout.Scale();
    // Marks where this object's items begin, so that the angle set further down reaches them and
    // not earlier objects' items.
    const std::size_t firstItem = items_.size();

    const auto* button = parts.button;
    const auto* uiButton = parts.uiButton;
    const auto* toggle = parts.toggle;
    const bool control =
        (button && button->Enabled()) || (uiButton && uiButton->Enabled()) || (toggle && toggle->Enabled());
    bool drewBox = false;

    if (const auto* image = parts.image; image && image->Enabled()) {
        UiItem item;
        item.rect = pixels;
        item.color = image->color;
        // The Button's tint applies only when this image is its target graphic, while a UIButton
        // tints the image on its object regardless.
        if (button && button->targetGraphic == image)
            item.color = Multiply(item.color, button->CurrentTint());
        if (uiButton) item.color = Multiply(item.color, uiButton->CurrentColor());
        if (image->type == engine::Image::Type::Filled) {
            item.fill = image->FillAmount();
            item.fillMethod = static_cast<int>(image->fillMethod);
        }
        item.sprite = SpriteNamed(image->sprite);
        item.control = control;
        items_.push_back(item);
        drewBox = true;
    }
    if (const auto* sprite = parts.sprite; sprite && sprite->Enabled()) {
        UiItem item;
        item.rect = pixels;
        item.color = sprite->color;
        if (uiButton) item.color = Multiply(item.color, uiButton->CurrentColor());
        // A full sprite keeps the fill method at -1, and so can still count as a plain box.
        if (sprite->FillAmount() < 1) {
            item.fill = sprite->FillAmount();
            item.fillMethod = static_cast<int>(engine::Image::FillMethod::Horizontal);
        }
        item.sprite = SpriteNamed(sprite->spriteName);
        item.control = control;
        items_.push_back(item);
        drewBox = true;
    }
    // The limit is a quarter of the canvas's area in window pixels. A 1920 x 1080 canvas at scale
    // 0.5 covers 960 x 540, so a control above 129600 square pixels counts as a tap area.
    const bool tapArea = pixels.w * pixels.h > 0.25f * canvas.layout.Scale() * canvas.layout.Scale() *
                                                   canvas.canvas->referenceWidth *
                                                   canvas.canvas->referenceHeight;
    if (control && !drewBox && !tapArea) {
        // A control with no graphic of its own still shows where it can be pressed, unless it
        // is a tap area over most of the screen.
        UiItem item;
        item.rect = pixels;
        item.color = {0.35f, 0.38f, 0.45f, 0.85f};
        if (button) item.color = Multiply(item.color, button->CurrentTint());
        if (uiButton) item.color = Multiply(item.color, uiButton->CurrentColor());
        item.control = true;
        items_.push_back(item);
    }
    // The track, check mark and text come after the boxes so that they paint on top of the
    // object's own background.
    if (const auto* slider = parts.slider; slider && slider->Enabled()) {
        UiItem item;
        item.kind = UiItem::Kind::SliderTrack;
        item.rect = pixels;
        item.fill = slider->NormalizedValue();
        item.color =
            slider->interactable ? engine::Color{0.95f, 0.75f, 0.2f, 1} : engine::Color{0.6f, 0.6f, 0.6f, 1};
        items_.push_back(item);
    }
    if (toggle && toggle->Enabled()) {
        UiItem item;
        item.kind = UiItem::Kind::Check;
        item.rect = pixels;
        // An item is added for the off state too, with a fill of 0, so the painter can tell the
        // two states apart.
        item.fill = toggle->IsOn() ? 1.0f : 0.0f;
        item.color = {1, 1, 1, 1};
        items_.push_back(item);
    }
    if (const auto* text = parts.text; text && text->Enabled() && !text->text.empty()) {
        UiItem item;
        item.kind = UiItem::Kind::Text;
        item.rect = pixels;
        item.color = text->color;
        item.text = text->text;
        item.fontPixels = static_cast<float>(text->fontSize) * scale;
        item.alignment = static_cast<int>(text->alignment);
        items_.push_back(item);
    }
    if (const auto* label = parts.label; label && label->Enabled() && !label->text.empty()) {
        UiItem item;
        item.kind = UiItem::Kind::Text;
        item.rect = pixels;
        item.color = label->color;
        item.text = label->text;
        item.fontPixels = static_cast<float>(label->fontSize) * scale;
        // Labels are always centred, whatever their rectangle; a Text uses its own alignment.
        item.alignment = static_cast<int>(engine::Text::Alignment::MiddleCenter);
        items_.push_back(item);
    }
    if (const UiItem::Glyph glyph = GlyphFor(g); glyph != UiItem::Glyph::None) {
        // Beside a bar it stands at the bar's left end; beside a centred number, left of the text.
        const float size = std::clamp(pixels.h * 1.3f, 22.0f, 48.0f);
        float x = pixels.x - size * 1.15f;
        if (const auto* text = parts.text; text && text->Enabled()) {
            // The text's width is only estimated, at 0.6 of the font size per byte. Five
            // characters at 20 pixels make 60, so in a box 200 wide the text is taken to start 70
            // in, and the icon goes left of that.
            const float width =
                0.6f * static_cast<float>(text->fontSize) * scale * static_cast<float>(text->text.size());
            x = pixels.x + (pixels.w - width) * 0.5f - size * 1.1f;
        }
        UiItem item;
        item.kind = UiItem::Kind::Icon;
        item.glyph = glyph;
        item.rect = {x, pixels.y + (pixels.h - size) * 0.5f, size, size};
        item.color = {1, 1, 1, 0.95f};
        items_.push_back(item);
    }
    // This must run before the children are walked: they append to the same list and set their own
    // accumulated angle.
    if (turn.angle != 0)
        for (std::size_t i = firstItem; i < items_.size(); ++i) items_[i].angle = turn.angle;
    for (engine::Transform* child : g.GetTransform().Children())
        CollectObject(child->GetGameObject(), rect, turn, canvas);
}

// Searches from the top-most canvas down, in the reverse of paint order. The window point is
// converted for each canvas separately, as each has its own reference size and scale.
engine::GameObject* UiScene::ControlAt(float windowX, float windowY) const {
    for (auto it = canvases_.rbegin(); it != canvases_.rend(); ++it) {
        if (!it->layout.OnCanvas(windowX, windowY)) continue;
        const engine::Vec2 point = it->layout.ToCanvas(windowX, windowY);
        // A canvas with nothing under the pointer lets the press through; any hit keeps it.
        if (!engine::Ui::TopHitAt(*it->canvas, point)) continue;
        return engine::Ui::ButtonAt(*it->canvas, point);
    }
    return nullptr;
}

bool UiScene::ClickAt(float windowX, float windowY) const {
    engine::GameObject* g = ControlAt(windowX, windowY);
    if (!g) return false;
    // An object with several of these components has only the first one clicked, in this order.
    // The result is whatever that Click reports, so finding a control does not by itself mean
    // true.
    if (auto* b = g->GetComponent<engine::Button>()) return b->Click();
    if (auto* b = g->GetComponent<engine::UIButton>()) return b->Click();
    if (auto* t = g->GetComponent<engine::Toggle>()) return t->Click();
    return false;
}

namespace {

// Follows the same nesting and rectangle rules as CollectObject, but prints canvas units and
// leaves the rectangles unturned. The turn shown is the object's own, without its parents' turns.
void Describe(const engine::GameObject& g, const engine::Vec4& parentRect, int depth, std::string& out) {
    if (!g.ActiveSelf() || g.DestroyPending()) return;
    engine::Vec4 rect = parentRect;
    if (const auto* rt = g.GetComponent<engine::RectTransform>(); rt && !g.GetComponent<engine::Canvas>()) {
        const engine::Vec4 local = rt->RectInParent({parentRect.z, parentRect.w});
        rect = {parentRect.x + local.x, parentRect.y + local.y, local.z, local.w};
    }
    char line[256];
    // The width argument indents by two spaces a level, giving "  Panel [10 20 300 x 40]" at depth
    // 1. snprintf cuts the line at 255 characters, so a very long name can lose its rectangle;
    // texts are appended separately and stay whole.
    std::snprintf(line, sizeof line, "%*s%s [%.0f %.0f %.0f x %.0f]", depth * 2, "", g.Name().c_str(), rect.x,
                  rect.y, rect.z, rect.w);
    out += line;
    if (const float turn = TurnOf(g.GetTransform()); turn != 0) {
        std::snprintf(line, sizeof line, " turned %.0f", turn * engine::kRad2Deg);
        out += line;
    }
    if (g.GetComponent<engine::Image>()) out += " image";
    if (g.GetComponent<engine::UISprite>()) out += " sprite";
    if (g.GetComponent<engine::Button>() || g.GetComponent<engine::UIButton>()) out += " button";
    if (const auto* t = g.GetComponent<engine::Text>()) out += " text \"" + t->text + "\"";
    if (const auto* t = g.GetComponent<engine::UILabel>()) out += " label \"" + t->text + "\"";
    out += '\n';
    for (const engine::Transform* child : g.GetTransform().Children())
        Describe(child->GetGameObject(), rect, depth + 1, out);
}

}  // namespace

std::string DescribeUi(engine::World& world) {
    std::string out;
    // Canvases are listed in component order, not in sorting order, which is why each heading
    // states its sorting order.
    for (engine::Component* c : world.AllComponents()) {
        auto* canvas = dynamic_cast<engine::Canvas*>(c);
        if (!canvas || !IsRootCanvas(*canvas)) continue;
        out += "canvas (sorting order " + std::to_string(canvas->sortingOrder) + ")\n";
        Describe(canvas->GetGameObject(), {0, 0, canvas->referenceWidth, canvas->referenceHeight}, 1, out);
    }
    return out;
}

bool ClickControlNamed(engine::World& world, const std::vector<std::string_view>& names) {
    for (engine::Component* c : world.AllComponents()) {
        auto* button = dynamic_cast<engine::Button*>(c);
        auto* uiButton = button ? nullptr : dynamic_cast<engine::UIButton*>(c);
        if (!button && !uiButton) continue;
        // Skipping controls that cannot be clicked lets the search go on to a later one of the
        // same name.
        if (button ? !button->CanClick() : !uiButton->CanClick()) continue;
        const std::string& name = c->GetGameObject().Name();
        // The world's component order decides which control wins; the order of the wanted names
        // gives no priority. The search ends at the first match, even if its Click returns false.
        for (std::string_view wanted : names)
            if (SameNameIgnoringCase(name, wanted)) return button ? button->Click() : uiButton->Click();
    }
    return false;
}

void UiScene::SetPointerState(engine::World& world, engine::GameObject* hovered, bool pointerDown) {
    // Needed before the lists are used: a structure change since the last Collect could have left
    // them with pointers to destroyed buttons.
    Refresh(world);
    for (engine::Button* button : buttons_) {
        // Controls are matched by object address, so a null hovered clears both flags everywhere.
        // Pressed follows from hovered, so a held pointer that slides off a button releases it.
        button->hovered = &button->GetGameObject() == hovered;
        button->pressed = button->hovered && pointerDown;
    }
    for (engine::UIButton* button : uiButtons_) {
        button->hovered = &button->GetGameObject() == hovered;
        button->pressed = button->hovered && pointerDown;
    }
}

// Does the same without a cache, at the price of casting the world's components on each call.
void SetPointerState(engine::World& world, engine::GameObject* hovered, bool pointerDown) {
    for (engine::Component* c : world.AllComponents()) {
        const bool over = &c->GetGameObject() == hovered;
        if (auto* button = dynamic_cast<engine::Button*>(c)) {
            button->hovered = over;
            button->pressed = over && pointerDown;
        } else if (auto* uiButton = dynamic_cast<engine::UIButton*>(c)) {
            uiButton->hovered = over;
            uiButton->pressed = over && pointerDown;
        }
    }
}

}  // namespace cellbreak::desktop
