#pragma once
// Input state: axes, keys, mouse buttons, the pointer, touches and the cursor. Tests,
// scenarios and the desktop window inject input at any time; the engine samples it in the
// input phase of every frame (BeginFrame), so every read within a frame agrees. A key
// pressed and released between two samples still reads as down (and up) for one frame.
// Read inside a fixed step, "down" and "up" hold for exactly the first fixed step after the
// sample that saw them, so fixed-step code sees each press once however many fixed steps the
// frames happen to run (none, or several).

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Context;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = -1;
    Vec2 position{0, 0};       // pixels, origin at the bottom left
    Vec2 deltaPosition{0, 0};  // movement since the previous frame
    float deltaTime = 0;       // seconds since the previous sample
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Canceled;
};

enum class CursorLockMode { None, Locked, Confined };

class Input {
public:
    static constexpr int kMaxTouches = 10;
    static constexpr int kMouseButtons = 3;

    explicit Input(Context& ctx);

    // Tuning: key axes move toward their target at `axisSensitivity` units per second and
    // fall back at `axisGravity`; mouse axes are the pointer movement times `mouseSensitivity`.
    float axisSensitivity = 3;
    float axisGravity = 3;
    float mouseSensitivity = 0.1f;
    // The desktop without a touch screen: mouse button 0 drives finger 0.
    bool simulateTouchWithMouse = false;

    // The input phase (called by the engine).
    void BeginFrame();

    // Axes: "Horizontal" (A/D, left/right), "Vertical" (W/S, up/down), "Mouse X", "Mouse Y",
    // and any axis made by SetAxis. GetAxis is smoothed, GetAxisRaw is -1, 0 or 1 for keys; an
    // injected value reads as is from both. Unknown names read 0 (with one warning).
    float GetAxis(std::string_view name) const;
    float GetAxisRaw(std::string_view name) const;

    // Keys: held, pressed this frame, released this frame. Unknown names read false.
    bool GetKey(KeyCode key) const;
    bool GetKeyDown(KeyCode key) const;
    bool GetKeyUp(KeyCode key) const;
    bool GetKey(std::string_view name) const;
    bool GetKeyDown(std::string_view name) const;
    bool GetKeyUp(std::string_view name) const;
    bool AnyKey() const;
    bool AnyKeyDown() const;

    // Mouse: buttons 0 (left), 1 (right), 2 (middle); the pointer in pixels, origin bottom left.
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    Vec2 MousePosition() const { return pointer_; }
    Vec2 MouseDelta() const { return mouseDelta_; }

    // Touches of this frame, in the order the fingers went down. Out of range reads a
    // cancelled touch with finger id -1.
    int TouchCount() const { return touchCount_; }
    const Touch& GetTouch(int index) const;

    // Cursor, set by game code and read by the desktop window.
    bool CursorVisible() const { return cursorVisible_; }
    void SetCursorVisible(bool visible) { cursorVisible_ = visible; }
    CursorLockMode CursorLockState() const { return cursorLock_; }
    void SetCursorLockState(CursorLockMode mode) { cursorLock_ = mode; }

    // Injection, seen from the next BeginFrame on.
    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);
    // Pressed and released before the next sample: down and up for one frame, never held.
    void TapKey(KeyCode key);
    // By name; false (and nothing injected) for an unknown name.
    bool PressKey(std::string_view name);
    bool ReleaseKey(std::string_view name);
    bool TapKey(std::string_view name);
    // Holds an axis at `value` (clamped to [-1, 1] for the two movement axes) until cleared.
    void SetAxis(std::string_view name, float value);
    void ClearAxis(std::string_view name);
    void ClearAxes();
    void PressMouseButton(int button);
    void ReleaseMouseButton(int button);
    void SetPointerPosition(const Vec2& position);
    // Adds pointer movement (pixels) for the next frame's mouse axes, also when the cursor is
    // locked and the pointer does not move.
    void AddMouseDelta(const Vec2& delta);
    // Touches by finger id. A finger down and up between two samples reads as Began, then
    // Ended on the next frame.
    void AddTouch(int fingerId, const Vec2& position);
    void MoveTouch(int fingerId, const Vec2& position);
    void EndTouch(int fingerId);
    void CancelTouch(int fingerId);
    // Lets go of every key, button and touch (the window lost focus); axes stay held.
    void ReleaseAll();

    // A scenario's "input" step: {"axes": [h, v]} holds the movement axes, "keys" taps keys,
    // "hold" and "release" press and let go of keys, "mouse": [dx, dy] moves the look axes
    // for a frame, "pointer": [x, y] places the pointer. Checked in full before anything is
    // applied; false with the field and the reason in `error`.
    bool ApplyScenarioInput(const nlohmann::json& step, std::string& error);

private:
    struct KeyEdge {
        bool held = false;
        bool pressed = false;   // since the last sample
        bool released = false;  // since the last sample
    };
    struct KeyFrame {
        bool held = false;
        bool down = false;
        bool up = false;
    };
    // When the last press and release were sampled, in fixed time, for fixed-step reads.
    struct FixedEdge {
        bool down = false;
        bool up = false;
        float downAt = 0;
        float upAt = 0;
    };
    struct Axis {
        std::string name;
        KeyCode positive = KeyCode::None, negative = KeyCode::None;
        KeyCode altPositive = KeyCode::None, altNegative = KeyCode::None;
        int mouse = -1;         // 0 = pointer x, 1 = pointer y
        bool clamp = true;      // injected values stay within [-1, 1]
        bool injected = false;  // pending injection
        float injectedValue = 0;
        bool frameInjected = false;  // this frame
        float raw = 0;
        float value = 0;
    };
    struct PendingTouch {
        int fingerId = -1;
        Vec2 position{0, 0};
        Vec2 sampled{0, 0};  // position at the last sample
        bool began = false;  // not yet reported as Began
        bool ended = false;
        bool canceled = false;
    };

    const Axis* FindAxis(std::string_view name) const;
    Axis* FindAxis(std::string_view name);
    bool FirstFixedStepAfter(bool happened, float sampledAt) const;
    bool Down(const KeyFrame& frame, const FixedEdge& fixed) const;
    bool Up(const KeyFrame& frame, const FixedEdge& fixed) const;
    void WarnUnknown(std::string_view what, std::string_view name) const;
    PendingTouch* FindTouch(int fingerId);

    Context& ctx_;
    std::array<KeyEdge, kKeyCount> pendingKeys_{};
    std::array<KeyFrame, kKeyCount> keys_{};
    std::array<KeyEdge, kMouseButtons> pendingButtons_{};
    std::array<KeyFrame, kMouseButtons> buttons_{};
    std::array<FixedEdge, kKeyCount> fixedKeys_{};
    std::array<FixedEdge, kMouseButtons> fixedButtons_{};
    std::vector<Axis> axes_;
    Vec2 pendingPointer_{0, 0};
    Vec2 pendingDelta_{0, 0};
    Vec2 pointer_{0, 0};
    Vec2 mouseDelta_{0, 0};
    std::array<PendingTouch, kMaxTouches> pendingTouches_{};
    int pendingTouchCount_ = 0;
    std::array<Touch, kMaxTouches> touches_{};
    int touchCount_ = 0;
    Touch noTouch_{};
    bool cursorVisible_ = true;
    CursorLockMode cursorLock_ = CursorLockMode::None;
    mutable std::vector<std::string> warned_;
};

}  // namespace engine
