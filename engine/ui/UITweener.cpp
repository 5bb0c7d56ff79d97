/*
 * Moves a linear factor between 0 and 1 over time and hands its eased value to the subclass
 * through OnUpdate. Enabling and disabling enter and leave the Ui service's registry, whose frame
 * pass calls Advance. Advance uses up the delay, steps the factor, lets the style settle what
 * happens at the ends and finishes in Sample, which applies Ease. The stored factor stays linear,
 * so easing never feeds back into the timing.
 */
#include "engine/ui/UITweener.h"

#include "engine/core/Context.h"
#include "engine/core/Math.h"
#include "engine/ui/Ui.h"

#include <cmath>

namespace engine {

namespace {
// Accumulated float deltas land a hair short of or past 1; within this the end is reached.
constexpr double kEndTolerance = 1e-6;
}  // namespace

void UITweener::OnEnable() {
    if (Ctx().ui) Ctx().ui->AddTweener(this);
}

void UITweener::OnDisable() {
    if (Ctx().ui) Ctx().ui->RemoveTweener(this);
}

void UITweener::Play(bool forward) {
    playForward_ = forward;
    direction_ = forward ? 1 : -1;
    // A tween that is already enabled keeps its factor and remaining delay and just turns where it
    // is.
    if (!Enabled()) {
        started_ = false;
        SetEnabled(true);
    }
}

void UITweener::ResetToBeginning() {
    started_ = false;
    direction_ = playForward_ ? 1 : -1;
    factor_ = playForward_ ? 0.0 : 1.0;
    Sample(static_cast<float>(factor_), false);
}

void UITweener::SetTweenFactor(float factor) {
    factor_ = Clamp01(factor);
    Sample(static_cast<float>(factor_), false);
}

float UITweener::Ease(float t) const {
    t = Clamp01(t);
    switch (method) {
        case Method::EaseIn:
            return 1.0f - std::sin(0.5f * kPi * (1.0f - t));
        case Method::EaseOut:
            return std::sin(0.5f * kPi * t);
        case Method::EaseInOut: {
            const float s = t - std::sin(t * 2.0f * kPi) / (2.0f * kPi);
            return Clamp01(s);
        }
        case Method::Linear:
            break;
    }
    return t;
}

void UITweener::Sample(float factor, bool finished) { OnUpdate(Ease(factor), finished); }

void UITweener::Advance(float deltaTime, float unscaledDeltaTime) {
    float delta = ignoreTimeScale ? unscaledDeltaTime : deltaTime;
    if (!started_) {
        started_ = true;
        delayLeft_ = delay;
    }
    if (delayLeft_ > 0) {
        // With 0.01 s of delay left and a frame of 0.03 s, delayLeft_ becomes -0.02 and 0.02 s
        // goes into the tween.
        delayLeft_ -= delta;
        if (delayLeft_ > 0) return;
        delta = -delayLeft_;  // the part of this frame after the delay ran out
        delayLeft_ = 0;
    }

    const bool instant = duration <= 0;
    const double step = instant ? 1.0 : static_cast<double>(delta) / duration;
    factor_ += step * direction_;

    switch (style) {
        case Style::Loop:
            if (instant)
                factor_ = direction_ > 0 ? 1.0 : 0.0;
            else if (factor_ > 1 || factor_ < 0)
                factor_ -= std::floor(factor_);
            break;
        case Style::PingPong:
            if (instant) {
                factor_ = direction_ > 0 ? 1.0 : 0.0;
                direction_ = -direction_;
            } else if (factor_ > 1) {
                // Reflects the overshoot at the end, so 1.2 turns into 0.8 on the way back.
                factor_ = 1 - (factor_ - std::floor(factor_));
                direction_ = -direction_;
            } else if (factor_ < 0) {
                factor_ = -factor_;
                factor_ -= std::floor(factor_);
                direction_ = -direction_;
            }
            break;
        case Style::Once: {
            const bool atEnd =
                instant || (direction_ > 0 ? factor_ >= 1 - kEndTolerance : factor_ <= kEndTolerance);
            if (atEnd) {
                factor_ = direction_ > 0 ? 1.0 : 0.0;
                // The exact end value is sampled first and onFinished fires last, so a listener
                // that calls Play finds the tween disabled and restarts it.
                Sample(static_cast<float>(factor_), true);
                SetEnabled(false);
                onFinished.Invoke();
                return;
            }
            break;
        }
    }
    Sample(static_cast<float>(factor_), false);
}

}  // namespace engine
