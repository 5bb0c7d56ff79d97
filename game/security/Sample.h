#pragma once
// State hook on the guard's hit-reaction state: entering it clears the "Hit" trigger, so blows
// that landed while the reaction was starting do not queue a second reaction.

#include "engine/anim/StateMachineBehaviour.h"

class Sample : public engine::StateMachineBehaviour {
public:
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state,
                      int layerIndex) override;
};
