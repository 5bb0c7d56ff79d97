#pragma once
// Base of the UI toolkit's tweens. A tween plays while it is enabled: Ui::Update advances its
// factor from 0 to 1 (forward) or 1 to 0 (reverse) over `duration` seconds after `delay`, and
// the subclass samples its value at the eased factor. A Once tween disables itself at the end
// and then fires onFinished; Loop wraps around; PingPong bounces between the ends.
// Subclasses that override OnEnable or OnDisable must call the base versions.

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {

class UITweener : public Component {
public:
    enum class Style { Once = 0, Loop = 1, PingPong = 2 };
    // Easing applied to the linear factor before sampling.
    enum class Method { Linear = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3 };

    // Scene values.
    Style style = Style::Once;
    Method method = Method::Linear;
    float duration = 1;
    float delay = 0;
    // Counts unscaled time, so UI keeps moving while the game is paused.
    bool ignoreTimeScale = true;
    SceneEvent onFinished;

    // Playback.
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    // Sets the direction and enables the tween; a disabled tween restarts its delay.
    void Play(bool forward);
    // Reverses the direction and plays.
    void Toggle() { Play(direction_ < 0); }
    // Back to the start of the direction last played (0 forward, 1 reverse), sampled at once.
    // A ping-pong tween caught on its way back still rewinds to `from` when played forward.
    void ResetToBeginning();
    // The direction the factor moves in now (a ping-pong tween turns at each end).
    bool MovingForward() const { return direction_ > 0; }

    // Linear progress 0 to 1; setting it samples at once.
    float TweenFactor() const { return static_cast<float>(factor_); }
    void SetTweenFactor(float factor);
    // Eased value of a linear factor for this tween's method.
    float Ease(float factor) const;
    // Applies the value at a linear factor.
    void Sample(float factor, bool finished);

    // Called by Ui::Update once per frame while the tween is active and enabled.
    void Advance(float deltaTime, float unscaledDeltaTime);

    // Engine hooks: enabled tweens register with the UI service.
    void OnEnable() override;
    void OnDisable() override;

protected:
    // Writes the tweened value for an eased factor (0 at `from`, 1 at `to`).
    virtual void OnUpdate(float eased, bool finished) = 0;

private:
    double factor_ = 0;
    int direction_ = 1;
    bool playForward_ = true;  // the direction asked for by Play
    bool started_ = false;
    float delayLeft_ = 0;
};

}  // namespace engine
