#pragma once
// An animator state hook: entering its state plays its clip once on the player's animator
// audio source.

#include "engine/anim/StateMachineBehaviour.h"

namespace engine {
struct AudioClip;
}

class AnimatorStateSoundManager : public engine::StateMachineBehaviour {
public:
    // Scene value.
    const engine::AudioClip* _localAudioClip = nullptr;

    AnimatorStateSoundManager() = default;
    explicit AnimatorStateSoundManager(const engine::AudioClip* clip) : _localAudioClip(clip) {}

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state,
                      int layerIndex) override;
};
