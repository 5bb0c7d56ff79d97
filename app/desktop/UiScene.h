#pragma once
// The UI model as a flat list of things to draw, in window pixels: every active canvas in
// sorting order, its objects in hierarchy order (later is on top); what an opaque box above
// hides completely is left out. An object turned about z (a wheel, a spinner, a lock's
// cylinder) turns its own item and carries its children round with it. The window's renderer
// only paints the list, so the layout is checked without a window. The list and its canvases
// are refilled in place every frame (no allocation once they have grown).

#include "app/desktop/CanvasLayout.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {
class Button;
class Canvas;
class Component;
class GameObject;
class Image;
class RectTransform;
class Slider;
class Text;
class Toggle;
class UIButton;
class UILabel;
class UISprite;
class World;
}  // namespace engine

namespace cellbreak::desktop {

// Boxes at least this opaque are drawn as opaque and hide what they cover.
inline constexpr float kOpaqueAlpha = 0.97f;

struct UiItem {
    enum class Kind { Box, Text, Check, SliderTrack, Icon };
    // Icon: which one (the HUD's health, noise and kill target, found by their objects' names).
    enum class Glyph { None, Heart, Noise, Target, Clock };
    // Box: the picture its sprite names, drawn from primitives in its rectangle (None: a plain
    // rectangle).
    enum class Sprite { None, Coin, Spinner, Ring, Knob, Keyhole };
    Glyph glyph = Glyph::None;
    Sprite sprite = Sprite::None;
    Kind kind = Kind::Box;
    // Where the item stands unturned; `angle` turns it about the rectangle's centre (radians,
    // counter-clockwise as seen).
    PixelRect rect;
    float angle = 0;
    engine::Color color;
    // Box: the drawn fraction and how it fills (an Image::FillMethod value; -1 fills whole).
    float fill = 1;
    int fillMethod = -1;
    // Text: what it says (points into the component, valid for this frame), its pixel size and
    // its alignment (0 to 8: upper left, upper centre ... lower right).
    std::string_view text;
    float fontPixels = 14;
    int alignment = 0;
    // Whether the object holds a clickable control (drawn with a frame).
    bool control = false;
};

// A plain box filled whole (controls have rounded corners, sprites their own outline).
bool IsPlainBox(const UiItem& item);
// A plain box standing square and opaque to the eye (a panel at 98 % is drawn as opaque): it
// hides what lies inside its rectangle.
bool IsOpaqueBox(const UiItem& item);
// The window rectangle an item's turned rectangle lies in.
PixelRect Bounds(const UiItem& item);
// The picture a sprite name stands for.
UiItem::Sprite SpriteNamed(std::string_view name);

struct UiCanvas {
    engine::Canvas* canvas = nullptr;
    CanvasLayout layout{1, 1, 1, 1};
};

class UiScene {
public:
    // Refills the list from the world for a window of that size.
    void Collect(engine::World& world, float windowWidth, float windowHeight);
    const std::vector<UiItem>& Items() const { return items_; }
    // Canvases drawn, lowest first.
    const std::vector<UiCanvas>& Canvases() const { return canvases_; }
    // Whether an opaque box paints over the whole window: the list then starts above it, and
    // the window is cleared to its colour instead (nothing beneath it needs drawing).
    bool CoversWindow() const { return covers_; }
    const engine::Color& CoverColor() const { return coverColor_; }

    // The control (Button, UIButton or Toggle object) a press at a window pixel reaches: the
    // top-most canvas with anything under the pointer takes the press, so a panel's backing
    // keeps it from the canvases below; nullptr when that is no control.
    engine::GameObject* ControlAt(float windowX, float windowY) const;
    // Presses that control; returns whether one was pressed.
    bool ClickAt(float windowX, float windowY) const;
    // The free SetPointerState below, over the controls this scene has found.
    void SetPointerState(engine::World& world, engine::GameObject* hovered, bool pointerDown);

private:
    // How the turns of an object and its parents move canvas points: turned by `angle`
    // (radians, counter-clockwise) about the origin, then moved by `offset`.
    struct Turn {
        float angle = 0, cos = 1, sin = 0;
        engine::Vec2 offset{0, 0};
        engine::Vec2 Apply(const engine::Vec2& p) const {
            return {cos * p.x - sin * p.y + offset.x, sin * p.x + cos * p.y + offset.y};
        }
        // This turn after a further one of `radians` about `pivot`.
        Turn About(const engine::Vec2& pivot, float radians) const;
    };

    void CollectObject(engine::GameObject& object, const engine::Vec4& parentRect, const Turn& parentTurn,
                       const UiCanvas& canvas);
    // What an object holds that the list draws: its first component of each kind.
    struct Parts {
        const engine::RectTransform* rect = nullptr;
        bool canvas = false;
        const engine::Button* button = nullptr;
        const engine::UIButton* uiButton = nullptr;
        const engine::Toggle* toggle = nullptr;
        const engine::Image* image = nullptr;
        const engine::UISprite* sprite = nullptr;
        const engine::Slider* slider = nullptr;
        const engine::Text* text = nullptr;
        const engine::UILabel* label = nullptr;
    };
    const Parts& PartsOf(const engine::GameObject& object);
    // Finds the canvases and controls again, and forgets the objects' parts, when the world's
    // structure changed: components are not asked their type every frame.
    void Refresh(const engine::World& world);
    // Drops the items that opaque boxes drawn later hide entirely.
    void DropCovered(float windowWidth, float windowHeight);

    std::vector<UiItem> items_;
    std::vector<UiCanvas> canvases_;
    std::vector<PixelRect> occluders_;
    std::vector<unsigned char> hidden_;
    const engine::World* world_ = nullptr;
    std::uint64_t version_ = 0;
    std::vector<engine::Canvas*> allCanvases_;
    std::vector<engine::Button*> buttons_;
    std::vector<engine::UIButton*> uiButtons_;
    std::unordered_map<const engine::GameObject*, Parts> parts_;
    bool covers_ = false;
    engine::Color coverColor_{0, 0, 0, 1};
};

// Writes the active UI tree (object names, canvas rectangles, what each holds) as text, one
// object a line, for QA reports of a screenshot run.
std::string DescribeUi(engine::World& world);

// Presses the first active, clickable Button or UIButton whose object name equals one of
// `names` (ignoring case), searching every canvas; returns whether one ran. The desktop's
// action keys reach the on-screen buttons through this.
bool ClickControlNamed(engine::World& world, const std::vector<std::string_view>& names);

// Updates the hover and pressed flags of every control for the pointer: only `hovered` (and,
// while the button is held, `pressed`) are set, every other control is cleared.
void SetPointerState(engine::World& world, engine::GameObject* hovered, bool pointerDown);

}  // namespace cellbreak::desktop
