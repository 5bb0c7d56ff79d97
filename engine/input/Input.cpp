/*
 * Keeps input in two layers. Injection calls write pending state; BeginFrame, once a frame, copies
 * it into the frame state, clears the one-shot edges and derives axes and touches, and the getters
 * read that copy. Press and release edges are also stamped with the fixed time of their sample,
 * from which Down and Up answer inside a fixed step. Simulated touches and scenario steps go
 * through the same injection calls, so they follow the same timing.
 */
#include "engine/input/Input.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr int kMouseFinger = 0;

// Array slot of a key, or -1 for 0, negative and too large values. Callers test for -1 before
// indexing.
int Index(KeyCode key) {
    const int i = static_cast<int>(key);
    return i > 0 && i < kKeyCount ? i : -1;
}

bool ValidButton(int button) { return button >= 0 && button < Input::kMouseButtons; }

// A repeat while held adds no new edge. The pressed mark outlives a release, so a quick press and
// release leaves both marks for the next sample.
void Press(auto& edge) {
    if (edge.held) return;
    edge.held = true;
    edge.pressed = true;
}

// Ignored unless held, so a late release after ReleaseAll or TapKey makes no second up edge.
void Release(auto& edge) {
    if (!edge.held) return;
    edge.held = false;
    edge.released = true;
}

void Sample(auto& pending, auto& frame, auto& fixed, float fixedNow) {
    frame.held = pending.held;
    frame.down = pending.pressed;
    frame.up = pending.released;
    // Edges are used up here while held carries over. The fixed edges are not cleared; a newer
    // sample overwrites their time and FirstFixedStepAfter judges them by age.
    pending.pressed = pending.released = false;
    if (frame.down) fixed.down = true, fixed.downAt = fixedNow;
    if (frame.up) fixed.up = true, fixed.upAt = fixedNow;
}
}  // namespace

Input::Input(Context& ctx) : ctx_(ctx) {
    axes_.reserve(8);
    axes_.push_back({"Horizontal", KeyCode::D, KeyCode::A, KeyCode::RightArrow, KeyCode::LeftArrow});
    axes_.push_back({"Vertical", KeyCode::W, KeyCode::S, KeyCode::UpArrow, KeyCode::DownArrow});
    Axis mouseX{"Mouse X"};
    mouseX.mouse = 0;
    mouseX.clamp = false;
    Axis mouseY{"Mouse Y"};
    mouseY.mouse = 1;
    mouseY.clamp = false;
    axes_.push_back(mouseX);
    axes_.push_back(mouseY);
}

void Input::BeginFrame() {
    const float dt = ctx_.time ? ctx_.time->UnscaledDeltaTime() : 0.0f;

    const float fixedNow = ctx_.time ? ctx_.time->FixedTime() : 0.0f;
    // Keys go first because the axes below read keys_ of this same frame.
    for (int i = 0; i < kKeyCount; ++i) Sample(pendingKeys_[i], keys_[i], fixedKeys_[i], fixedNow);
    for (int b = 0; b < kMouseButtons; ++b)
        Sample(pendingButtons_[b], buttons_[b], fixedButtons_[b], fixedNow);
    pointer_ = pendingPointer_;
    mouseDelta_ = pendingDelta_;
    // Movement adds up between samples and starts again from zero; the pointer is a position and
    // stays.
    pendingDelta_ = {0, 0};

    for (Axis& a : axes_) {
        a.frameInjected = a.injected;
        // An injected value skips smoothing but stays in value, so a cleared key axis with no key
        // held glides back: from 1, with gravity 3 and dt 0.1, the next frame reads 0.7.
        if (a.injected) {
            a.raw = a.value = a.injectedValue;
            continue;
        }
        if (a.mouse >= 0) {
            a.raw = a.value = mouseDelta_[a.mouse] * mouseSensitivity;
            continue;
        }
        auto held = [this](KeyCode k) { return Index(k) >= 0 && keys_[Index(k)].held; };
        // Each side counts once however many of its keys are held, and opposite sides cancel: D
        // with the right arrow gives 1, D with A gives 0.
        const float target = static_cast<float>((held(a.positive) || held(a.altPositive)) -
                                                (held(a.negative) || held(a.altNegative)));
        a.raw = target;
        if (target == 0) {
            a.value = MoveTowards(a.value, 0.0f, axisGravity * dt);
        } else {
            // Reversing snaps through zero, as a stick would.
            if (a.value * target < 0) a.value = 0;
            // From value 0.6 with target -1, the check above resets to 0, and sensitivity 3 with
            // dt 0.1 then gives -0.3.
            a.value = MoveTowards(a.value, target, axisSensitivity * dt);
        }
    }

    // Touches: report each pending finger once per frame, then drop the ones that ended.
    touchCount_ = 0;
    // Survivors move forward in place. kept never passes i, so no unread touch is overwritten and
    // the finger order holds.
    int kept = 0;
    for (int i = 0; i < pendingTouchCount_; ++i) {
        PendingTouch& p = pendingTouches_[i];
        Touch& t = touches_[touchCount_++];
        t.fingerId = p.fingerId;
        t.position = p.position;
        t.deltaTime = dt;
        t.tapCount = 1;
        bool keep = true;
        // A new finger reports Began even if it has already ended; the ended mark stays on the
        // kept entry and is reported next frame.
        if (p.began) {
            t.phase = TouchPhase::Began;
            t.deltaPosition = {0, 0};
            p.began = false;
        } else {
            // Measured from the last sample, so several moves in one frame count as their sum.
            t.deltaPosition = p.position - p.sampled;
            if (p.canceled || p.ended) {
                t.phase = p.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
                keep = false;
            } else {
                t.phase = (t.deltaPosition.x != 0 || t.deltaPosition.y != 0) ? TouchPhase::Moved
                                                                             : TouchPhase::Stationary;
            }
        }
        p.sampled = p.position;
        if (keep) pendingTouches_[kept++] = p;
    }
    pendingTouchCount_ = kept;
}

// Reads.

const Input::Axis* Input::FindAxis(std::string_view name) const {
    for (const Axis& a : axes_)
        if (a.name == name) return &a;
    return nullptr;
}

Input::Axis* Input::FindAxis(std::string_view name) {
    return const_cast<Axis*>(static_cast<const Input*>(this)->FindAxis(name));
}

void Input::WarnUnknown(std::string_view what, std::string_view name) const {
    // Kind and name together form the key, so an axis and a key with the same name warn
    // separately. The list is mutable because the const getters warn too.
    const std::string key = std::string(what) + ":" + std::string(name);
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    if (ctx_.log) ctx_.log->Warning("Input: unknown " + std::string(what) + " \"" + std::string(name) + "\"");
}

float Input::GetAxis(std::string_view name) const {
    if (const Axis* a = FindAxis(name)) return a->value;
    WarnUnknown("axis", name);
    return 0;
}

float Input::GetAxisRaw(std::string_view name) const {
    if (const Axis* a = FindAxis(name)) return a->raw;
    WarnUnknown("axis", name);
    return 0;
}

bool Input::FirstFixedStepAfter(bool happened, float sampledAt) const {
    if (!happened) return false;
    // The step running now is the first one after the sample when it lies one fixed delta on.
    const float since = ctx_.time->FixedTime() - sampledAt;
    // With a fixed delta of 0.02 and a sample at 1.00, the step at 1.02 passes (0.02 < 0.03) and
    // the one at 1.04 does not. The half step of slack absorbs float rounding. Down and Up check
    // ctx_.time before calling.
    return since > 0 && since < 1.5f * ctx_.time->FixedDeltaTime();
}

bool Input::Down(const KeyFrame& frame, const FixedEdge& fixed) const {
    if (ctx_.time && ctx_.time->InFixedStep()) return FirstFixedStepAfter(fixed.down, fixed.downAt);
    return frame.down;
}

bool Input::Up(const KeyFrame& frame, const FixedEdge& fixed) const {
    if (ctx_.time && ctx_.time->InFixedStep()) return FirstFixedStepAfter(fixed.up, fixed.upAt);
    return frame.up;
}

// Held has no fixed-step form: it reads the last sample in both kinds of update, and a key that
// was only tapped never shows here.
bool Input::GetKey(KeyCode key) const { return Index(key) >= 0 && keys_[Index(key)].held; }
bool Input::GetKeyDown(KeyCode key) const {
    return Index(key) >= 0 && Down(keys_[Index(key)], fixedKeys_[Index(key)]);
}
bool Input::GetKeyUp(KeyCode key) const {
    return Index(key) >= 0 && Up(keys_[Index(key)], fixedKeys_[Index(key)]);
}

bool Input::GetKey(std::string_view name) const {
    const auto key = KeyFromName(name);
    if (!key) WarnUnknown("key", name);
    return key && GetKey(*key);
}

bool Input::GetKeyDown(std::string_view name) const {
    const auto key = KeyFromName(name);
    if (!key) WarnUnknown("key", name);
    return key && GetKeyDown(*key);
}

bool Input::GetKeyUp(std::string_view name) const {
    const auto key = KeyFromName(name);
    if (!key) WarnUnknown("key", name);
    return key && GetKeyUp(*key);
}

bool Input::AnyKey() const {
    return std::any_of(keys_.begin(), keys_.end(), [](const KeyFrame& k) { return k.held; }) ||
           std::any_of(buttons_.begin(), buttons_.end(), [](const KeyFrame& k) { return k.held; });
}

bool Input::AnyKeyDown() const {
    for (int i = 0; i < kKeyCount; ++i)
        if (Down(keys_[i], fixedKeys_[i])) return true;
    for (int b = 0; b < kMouseButtons; ++b)
        if (Down(buttons_[b], fixedButtons_[b])) return true;
    return false;
}

bool Input::GetMouseButton(int button) const { return ValidButton(button) && buttons_[button].held; }
bool Input::GetMouseButtonDown(int button) const {
    return ValidButton(button) && Down(buttons_[button], fixedButtons_[button]);
}
bool Input::GetMouseButtonUp(int button) const {
    return ValidButton(button) && Up(buttons_[button], fixedButtons_[button]);
}

// The reference points into storage that the next BeginFrame rewrites; copy the touch to keep it.
const Touch& Input::GetTouch(int index) const {
    return index >= 0 && index < touchCount_ ? touches_[index] : noTouch_;
}

// Injection.

void Input::PressKey(KeyCode key) {
    if (Index(key) >= 0) Press(pendingKeys_[Index(key)]);
}

void Input::ReleaseKey(KeyCode key) {
    if (Index(key) >= 0) Release(pendingKeys_[Index(key)]);
}

void Input::TapKey(KeyCode key) {
    if (Index(key) < 0) return;
    // Sets the marks directly rather than through Press and Release, so a key already held gets a
    // new down edge as well. It is no longer held afterwards.
    KeyEdge& k = pendingKeys_[Index(key)];
    k.pressed = true;
    k.released = true;
    k.held = false;
}

bool Input::PressKey(std::string_view name) {
    const auto key = KeyFromName(name);
    if (key)
        PressKey(*key);
    else
        WarnUnknown("key", name);
    return key.has_value();
}

bool Input::ReleaseKey(std::string_view name) {
    const auto key = KeyFromName(name);
    if (key)
        ReleaseKey(*key);
    else
        WarnUnknown("key", name);
    return key.has_value();
}

bool Input::TapKey(std::string_view name) {
    const auto key = KeyFromName(name);
    if (key)
        TapKey(*key);
    else
        WarnUnknown("key", name);
    return key.has_value();
}

void Input::SetAxis(std::string_view name, float value) {
    Axis* a = FindAxis(name);
    if (!a) {
        // This may reallocate axes_, so no Axis pointer can be kept across a SetAxis call.
        axes_.push_back({std::string(name)});
        a = &axes_.back();
        a->clamp = false;
    }
    if (!std::isfinite(value)) value = 0;
    a->injected = true;
    a->injectedValue = a->clamp ? Clamp(value, -1.0f, 1.0f) : value;
}

void Input::ClearAxis(std::string_view name) {
    // Takes effect at the next BeginFrame; an unknown name is ignored without a warning.
    if (Axis* a = FindAxis(name)) a->injected = false;
}

void Input::ClearAxes() {
    for (Axis& a : axes_) a.injected = false;
}

void Input::PressMouseButton(int button) {
    if (!ValidButton(button)) return;
    Press(pendingButtons_[button]);
    // The touch starts at the pending pointer, so set the position before pressing.
    if (simulateTouchWithMouse && button == 0) AddTouch(kMouseFinger, pendingPointer_);
}

void Input::ReleaseMouseButton(int button) {
    if (!ValidButton(button)) return;
    Release(pendingButtons_[button]);
    if (simulateTouchWithMouse && button == 0) EndTouch(kMouseFinger);
}

void Input::SetPointerPosition(const Vec2& position) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) return;
    pendingPointer_ = position;
    if (simulateTouchWithMouse && pendingButtons_[0].held) MoveTouch(kMouseFinger, position);
}

void Input::AddMouseDelta(const Vec2& delta) {
    if (std::isfinite(delta.x) && std::isfinite(delta.y)) pendingDelta_ += delta;
}

Input::PendingTouch* Input::FindTouch(int fingerId) {
    // Finished touches are skipped, so a finger id can go down again before its old touch is
    // reported; one frame may then hold both, Ended and Began.
    for (int i = 0; i < pendingTouchCount_; ++i)
        if (pendingTouches_[i].fingerId == fingerId && !pendingTouches_[i].ended &&
            !pendingTouches_[i].canceled)
            return &pendingTouches_[i];
    return nullptr;
}

void Input::AddTouch(int fingerId, const Vec2& position) {
    if (PendingTouch* existing = FindTouch(fingerId)) {
        existing->position = position;
        return;
    }
    if (pendingTouchCount_ >= kMaxTouches) {
        WarnUnknown("touch beyond the tenth finger", std::to_string(fingerId));
        return;
    }
    PendingTouch& p = pendingTouches_[pendingTouchCount_++];
    // Slots are reused after BeginFrame compacts the list, so stale marks must be wiped.
    p = {};
    p.fingerId = fingerId;
    p.position = p.sampled = position;
    p.began = true;
}

void Input::MoveTouch(int fingerId, const Vec2& position) {
    if (PendingTouch* p = FindTouch(fingerId)) p->position = position;
}

void Input::EndTouch(int fingerId) {
    if (PendingTouch* p = FindTouch(fingerId)) p->ended = true;
}

void Input::CancelTouch(int fingerId) {
    if (PendingTouch* p = FindTouch(fingerId)) p->canceled = true;
}

void Input::ReleaseAll() {
    for (KeyEdge& k : pendingKeys_) Release(k);
    for (KeyEdge& b : pendingButtons_) Release(b);
    // Canceled wins over ended in BeginFrame, so touches that already ended are left alone to
    // report Ended.
    for (int i = 0; i < pendingTouchCount_; ++i)
        if (!pendingTouches_[i].ended) pendingTouches_[i].canceled = true;
}

bool Input::ApplyScenarioInput(const nlohmann::json& step, std::string& error) {
    error.clear();
    if (!step.is_object()) {
        error = "input: expected an object";
        return false;
    }
    // Both checks index step directly, which is valid because they are called only with keys that
    // step.items() just produced.
    auto numberPair = [&](const char* key) {
        const auto& v = step[key];
        if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) return true;
        error = std::string("input.") + key + ": expected [x, y] numbers";
        return false;
    };
    auto keyList = [&](const char* key) {
        const auto& v = step[key];
        if (!v.is_array()) {
            error = std::string("input.") + key + ": expected an array of key names";
            return false;
        }
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_string() || !KeyFromName(v[i].get<std::string>())) {
                error =
                    std::string("input.") + key + "[" + std::to_string(i) + "]: unknown key " + v[i].dump();
                return false;
            }
        }
        return true;
    };
    for (const auto& [key, value] : step.items()) {
        const bool ok = key == "axes" || key == "mouse" || key == "pointer" ? numberPair(key.c_str())
                        : key == "keys" || key == "hold" || key == "release"
                            ? keyList(key.c_str())
                            : (error = "input." + key + ": unknown field", false);
        if (!ok) return false;
    }
    if (step.contains("axes")) {
        SetAxis("Horizontal", step["axes"][0].get<float>());
        SetAxis("Vertical", step["axes"][1].get<float>());
    }
    if (step.contains("pointer"))
        SetPointerPosition({step["pointer"][0].get<float>(), step["pointer"][1].get<float>()});
    if (step.contains("mouse")) AddMouseDelta({step["mouse"][0].get<float>(), step["mouse"][1].get<float>()});
    // This order is fixed, whatever the order in the JSON. A held key under both "release" and
    // "hold" gets up and down edges and ends held; one under "hold" and "keys" ends let go. The
    // names were checked above, so the dereference below has a value.
    for (const char* field : {"release", "hold", "keys"}) {
        if (!step.contains(field)) continue;
        for (const auto& name : step[field]) {
            const KeyCode k = *KeyFromName(name.get<std::string>());
            if (field[0] == 'r')
                ReleaseKey(k);
            else if (field[0] == 'h')
                PressKey(k);
            else
                TapKey(k);
        }
    }
    return true;
}

}  // namespace engine
