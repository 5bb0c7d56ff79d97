#pragma once
// An animator state hook on the reload state: "Reloading" is true while the state plays, which
// slows the player and keeps a second reload from starting.

#include "engine/anim/StateMachineBehaviour.h"

class ReloadingStatus : public engine::StateMachineBehaviour {
public:
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state,
                      int layerIndex) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state,
                     int layerIndex) override;
};
