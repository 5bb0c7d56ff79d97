#pragma once
// The UI service: advances the toolkit's tweens once per frame (after the animators), holds
// the touches the input code reports and the toolkit's current touch, and presses buttons by
// object path for scenarios and the console.

#include "engine/core/Math.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Canvas;
class Context;
class GameObject;
class Input;
class UITweener;
class World;

// A pointer or finger as the UI toolkit sees it. Ids 0 to 9 are fingers, -1 the mouse.
struct UITouch {
    int id = -1;
    Vec2 pos{0, 0};
    // Movement since the previous frame, and since the press.
    Vec2 delta{0, 0};
    Vec2 totalDelta{0, 0};
    bool pressed = false;
};

class Ui {
public:
    static constexpr int kMaxFingers = 10;

    explicit Ui(Context& ctx) : ctx_(ctx) {}
    Ui(const Ui&) = delete;
    Ui& operator=(const Ui&) = delete;

    // Frame phase 7: advances every enabled tween of an active object.
    void Update(float dt, float unscaledDt);

    // Tween registry (tweens register themselves while enabled).
    void AddTweener(UITweener* tween);
    void RemoveTweener(UITweener* tween);
    int TweenerCount() const;

    // Touches. The record of an id lives for the run, so a widget may keep the one that
    // pressed it and read its delta every frame; nullptr for ids outside -1 to 9.
    UITouch* Touch(int id);
    // Reports where a pointer is this frame and whether it is down: the delta is the move
    // since the last report (zero on the press), and the touch becomes the current one.
    void FeedTouch(int id, const Vec2& position, bool down);
    // Copies this frame's touches from the input service (fingers, and mouse button 0 as id
    // -1): positions, frame deltas and press state. The last finger listed (the newest) becomes
    // current. The desktop calls it once per frame after the input phase.
    void SyncTouches(const Input& input);
    // The screen the input's pixel positions are on. A canvas is scaled uniformly to fit it and
    // centred (bands left over stay empty). Unset (headless), a pixel is a canvas unit.
    void SetScreenSize(const Vec2& pixels) { screenSize_ = pixels; }
    Vec2 ScreenSize() const { return screenSize_; }
    // Canvas point (from the canvas's lower-left corner) under a screen pixel (origin lower left).
    Vec2 ScreenToCanvas(const Canvas& canvas, const Vec2& pixel) const;
    // The touch the toolkit is handling now (the one last fed), or nullptr.
    UITouch* CurrentTouch() const { return current_; }
    void SetCurrentTouch(UITouch* touch) { current_ = touch; }

    // Presses the active, interactable Button, UIButton or Toggle on the object at `path`
    // (names joined by '/' from a root object). Returns an empty string when it was pressed,
    // else why not.
    static std::string ClickButton(World& world, std::string_view path);
    // The object whose Button, UIButton or Toggle a press at `canvasPoint` (canvas units, from
    // the lower-left corner of the canvas's reference size) reaches: the top-most raycast
    // target under the point (later in the hierarchy is on top; images and texts with
    // raycastTarget, and controls) passes the press up to the nearest control of its own or
    // a parent's. nullptr when nothing clickable is hit, or a graphic above blocks it.
    static GameObject* ButtonAt(const Canvas& canvas, const Vec2& canvasPoint);
    // The top-most raycast target under the point, control or not (a window's backing, a
    // shade), or nullptr when the press meets nothing on this canvas.
    static GameObject* TopHitAt(const Canvas& canvas, const Vec2& canvasPoint);
    // Clicks what ButtonAt finds; returns whether a control was pressed.
    static bool ClickAt(const Canvas& canvas, const Vec2& canvasPoint);

private:
    [[maybe_unused]] Context& ctx_;
    std::vector<UITweener*> tweens_;
    bool updating_ = false;
    bool tweensDirty_ = false;
    std::array<UITouch, kMaxFingers + 1> touches_{};  // [0] is the mouse
    std::array<bool, kMaxFingers + 1> touchUsed_{};
    UITouch* current_ = nullptr;
    Vec2 screenSize_{0, 0};
};

}  // namespace engine
