/*
 * Drives the registered tweens, keeps one record per pointer and turns points or object paths into
 * presses on controls. Tweens sit in a plain pointer list that may change while Update walks it.
 * Pointer state arrives through FeedTouch or SyncTouches, and both leave the last pointer they
 * handled as the current touch. For a press by position, ScreenToCanvas gives the canvas point,
 * FindTopHit picks the graphic drawn on top, ButtonAt climbs from it to a control and ClickAt
 * clicks that.
 */
#include "engine/ui/Ui.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UITweener.h"

#include <algorithm>

namespace engine {

void Ui::Update(float dt, float unscaledDt) {
    // Tweens enabled during the pass (an onFinished that plays the next one) start next frame;
    // removed ones leave a hole that is closed afterwards, so nothing allocates per frame.
    updating_ = true;
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Read by index, since an AddTweener call during the pass can reallocate the vector and
        // would invalidate iterators.
        UITweener* t = tweens_[i];
        if (t && t->IsActiveAndEnabled()) t->Advance(dt, unscaledDt);
    }
    updating_ = false;
    if (tweensDirty_) {
        std::erase(tweens_, nullptr);
        tweensDirty_ = false;
    }
}

void Ui::AddTweener(UITweener* tween) {
    // A second entry for the same tween would advance it twice a frame.
    if (!tween || std::find(tweens_.begin(), tweens_.end(), tween) != tweens_.end()) return;
    tweens_.push_back(tween);
}

void Ui::RemoveTweener(UITweener* tween) {
    auto it = std::find(tweens_.begin(), tweens_.end(), tween);
    if (it == tweens_.end()) return;
    // Erasing during the pass would shift later tweens down and make the loop skip one. A tween
    // removed and added again in the same pass gets a new slot at the end.
    if (updating_) {
        *it = nullptr;
        tweensDirty_ = true;
    } else {
        tweens_.erase(it);
    }
}

int Ui::TweenerCount() const {
    return static_cast<int>(
        std::count_if(tweens_.begin(), tweens_.end(), [](UITweener* t) { return t != nullptr; }));
}

UITouch* Ui::Touch(int id) {
    if (id < -1 || id >= kMaxFingers) return nullptr;
    // The mouse, id -1, takes slot 0 and finger 9 takes slot 10. The array never resizes, so the
    // pointers handed out stay valid as long as this object lives.
    const std::size_t slot = static_cast<std::size_t>(id + 1);
    if (!touchUsed_[slot]) {
        touchUsed_[slot] = true;
        touches_[slot] = UITouch{};
        touches_[slot].id = id;
    }
    return &touches_[slot];
}

void Ui::FeedTouch(int id, const Vec2& position, bool down) {
    UITouch* t = Touch(id);
    if (!t) return;
    // A press starts from zero movement, so the jump from the pointer's last known position does
    // not count as a drag. Pressed at (10, 10) and then reported down at (13, 14), it has a delta
    // and a total of (3, 4). A release report still sets delta but leaves totalDelta at the length
    // of the press.
    if (down && !t->pressed) {
        t->delta = {0, 0};
        t->totalDelta = {0, 0};
    } else {
        t->delta = position - t->pos;
        if (down) t->totalDelta += t->delta;
    }
    t->pos = position;
    t->pressed = down;
    current_ = t;
}

void Ui::SyncTouches(const Input& input) {
    // The release frame is fed too, otherwise the mouse record would stay pressed.
    if (input.GetMouseButton(0) || input.GetMouseButtonUp(0))
        FeedTouch(-1, input.MousePosition(), input.GetMouseButton(0));
    for (int i = 0; i < input.TouchCount(); ++i) {
        const engine::Touch& touch = input.GetTouch(i);
        UITouch* t = Touch(touch.fingerId);
        if (!t) continue;
        const bool down = touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled;
        // The record is reused when a finger id comes back, so the total of the previous press has
        // to be cleared here.
        if (touch.phase == TouchPhase::Began) t->totalDelta = {0, 0};
        t->delta = touch.phase == TouchPhase::Began ? Vec2{0, 0} : touch.deltaPosition;
        if (down) t->totalDelta += t->delta;
        t->pos = touch.position;
        t->pressed = down;
        current_ = t;
    }
}

Vec2 Ui::ScreenToCanvas(const Canvas& canvas, const Vec2& pixel) const {
    const float w = canvas.referenceWidth, h = canvas.referenceHeight;
    // Without a usable screen or canvas size the scale would be zero or a division by zero.
    if (screenSize_.x <= 0 || screenSize_.y <= 0 || w <= 0 || h <= 0) return pixel;
    // The smaller ratio makes the whole canvas fit. An 800x500 canvas on a 2400x1000 screen gets
    // scale 2 and offset (400, 0), so pixel (1000, 500) is canvas point (300, 250).
    const float scale = std::min(screenSize_.x / w, screenSize_.y / h);
    const Vec2 offset = (screenSize_ - Vec2{w, h} * scale) * 0.5f;
    return (pixel - offset) / scale;
}

std::string Ui::ClickButton(World& world, std::string_view path) {
    GameObject* object = world.Find(path);
    if (!object) return "no active object at '" + std::string(path) + "'";
    // The first control kind found decides the result: an object whose Button refuses the click is
    // not tried as a UIButton or Toggle.
    if (auto* b = object->GetComponent<Button>()) {
        if (b->Click()) return {};
        return "button at '" + std::string(path) + "' is not interactable";
    }
    if (auto* b = object->GetComponent<UIButton>()) {
        if (b->Click()) return {};
        return "button at '" + std::string(path) + "' is not enabled";
    }
    if (auto* t = object->GetComponent<Toggle>()) {
        if (t->Click()) return {};
        return "toggle at '" + std::string(path) + "' is not interactable";
    }
    return "no button at '" + std::string(path) + "'";
}

namespace {

bool IsRaycastTarget(const GameObject& g) {
    if (g.GetComponent<Button>() || g.GetComponent<UIButton>() || g.GetComponent<Toggle>()) return true;
    if (const auto* image = g.GetComponent<Image>(); image && image->raycastTarget && image->Enabled())
        return true;
    if (const auto* text = g.GetComponent<Text>(); text && text->raycastTarget && text->Enabled())
        return true;
    return false;
}

// Depth first in drawing order; the last hit wins, as it is drawn on top.
void FindTopHit(GameObject& g, const Vec2& point, const Vec2& size, GameObject*& top) {
    // An inactive or dying object hides its whole subtree from the hit test.
    if (!g.ActiveInHierarchy() || g.DestroyPending()) return;
    if (const auto* rect = g.GetComponent<RectTransform>();
        rect && IsRaycastTarget(g) && rect->Contains(point, size))
        top = &g;
    // Children are tested even when the parent was missed, so a child reaching outside its
    // parent's rectangle can still be hit.
    for (Transform* child : g.GetTransform().Children()) FindTopHit(child->GetGameObject(), point, size, top);
}

bool Clickable(const GameObject& g) {
    if (const auto* b = g.GetComponent<Button>()) return b->CanClick();
    if (const auto* b = g.GetComponent<UIButton>()) return b->CanClick();
    if (const auto* t = g.GetComponent<Toggle>()) return t->CanClick();
    return false;
}

bool HasControl(const GameObject& g) {
    return g.GetComponent<Button>() || g.GetComponent<UIButton>() || g.GetComponent<Toggle>();
}

}  // namespace

GameObject* Ui::TopHitAt(const Canvas& canvas, const Vec2& canvasPoint) {
    GameObject* top = nullptr;
    FindTopHit(canvas.GetGameObject(), canvasPoint, {canvas.referenceWidth, canvas.referenceHeight}, top);
    return top;
}

GameObject* Ui::ButtonAt(const Canvas& canvas, const Vec2& canvasPoint) {
    const Vec2 size{canvas.referenceWidth, canvas.referenceHeight};
    GameObject* top = nullptr;
    FindTopHit(canvas.GetGameObject(), canvasPoint, size, top);
    for (Transform* t = top ? &top->GetTransform() : nullptr; t; t = t->Parent()) {
        GameObject& g = t->GetGameObject();
        // The nearest control ends the climb even when it cannot be clicked, so a press on a
        // disabled button does not fall through to a control further up.
        if (HasControl(g)) return Clickable(g) ? &g : nullptr;
        // Tested after the control check, so a control on the canvas object itself still counts,
        // while nothing above the canvas does.
        if (&g == &canvas.GetGameObject()) break;
    }
    return nullptr;
}

bool Ui::ClickAt(const Canvas& canvas, const Vec2& canvasPoint) {
    GameObject* g = ButtonAt(canvas, canvasPoint);
    if (!g) return false;
    if (auto* b = g->GetComponent<Button>()) return b->Click();
    if (auto* b = g->GetComponent<UIButton>()) return b->Click();
    if (auto* t = g->GetComponent<Toggle>()) return t->Click();
    return false;
}

}  // namespace engine
