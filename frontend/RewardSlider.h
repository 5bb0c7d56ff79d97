#pragma once
// The reward slider: a needle swings between the ends of a multiplier scale, slowing near each;
// an earned rewarded ad stops it and pays 250 coins times the multiplier that was under it when
// the player pressed, once per press.

#include "engine/core/Component.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

class RewardSlider : public engine::Component {
public:
    // Scene values.
    engine::Text* rewardText = nullptr;
    engine::Slider* rewardSlider = nullptr;
    float _finalValue = 0;    // the end the needle heads for
    float movespeed = 0.01f;  // fraction of the remaining distance per frame

    // State.
    int _multiplier = 0;
    bool getrewardbtn = false;  // once set the needle stays where it is

    static constexpr int kBaseReward = 250;

    // Engine hooks.
    void Update() override;

    // Buttons.
    void GrantReward();
    void giverewardwithoutad();

    // Reward of GrantReward, run when the rewarded ad was earned: pays `multiplier` x 250.
    void OnRewardGranted(int multiplier);

    // The multiplier at a needle value; the bands are laid out around 5.
    static int MultiplierAt(float value);
};
