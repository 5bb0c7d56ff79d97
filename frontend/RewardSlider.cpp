#include "frontend/RewardSlider.h"

#include "engine/core/Context.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "frontend/FrontendServices.h"
#include "game/level/SavedProgress.h"

#include <algorithm>
#include <memory>
#include <string>

int RewardSlider::MultiplierAt(float value) {
    if (value < 4.5f) return static_cast<int>(value);  // truncated toward zero
    if (value <= 5.5f) return 5;
    if (value <= 6.5f) return 4;
    if (value <= 7.5f) return 3;
    return 2;
}

void RewardSlider::Update() {
    if (getrewardbtn || !rewardSlider) return;
    const float lo = rewardSlider->MinValue();
    const float hi = rewardSlider->MaxValue();
    float v = rewardSlider->Value();
    if (v >= hi - 0.3f)
        _finalValue = lo;
    else if (v <= lo + 0.3f)
        _finalValue = hi;
    // A step per frame, not per second: the swing's pace follows the frame rate.
    v += std::clamp(movespeed, 0.0f, 1.0f) * (_finalValue - v);
    rewardSlider->SetValue(v);
    _multiplier = MultiplierAt(rewardSlider->Value());
}

void RewardSlider::GrantReward() {
    engine::Ref<RewardSlider> self(this);
    // The needle swings on while the ad plays: the press decides the multiplier, and one press
    // pays once however often its reward arrives.
    const int multiplier = _multiplier;
    auto paid = std::make_shared<bool>(false);
    cellbreak::RequestRewarded(Ctx(), [self, multiplier, paid] {
        if (*paid) return;
        *paid = true;
        if (auto* slider = self.Get()) slider->OnRewardGranted(multiplier);
    });
}

void RewardSlider::OnRewardGranted(int multiplier) {
    getrewardbtn = true;
    _multiplier = multiplier;
    if (rewardText) rewardText->text = std::to_string(multiplier) + "X" + std::to_string(kBaseReward);
    SavedProgress::AddCoins(*Ctx().prefs, multiplier * kBaseReward);
    Ctx().prefs->Save();
}

void RewardSlider::giverewardwithoutad() { getrewardbtn = true; }
