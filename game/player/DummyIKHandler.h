#pragma once
// An extra animated figure placed in a scene to play a take-down: its hands follow two targets,
// weighted by the animation's curves, and its "NeckBreak" event plays the neck-break sound.

#include "engine/core/Component.h"

#include <string_view>

namespace engine {
class Animator;
class AudioSource;
class Transform;
struct AudioClip;
}  // namespace engine

class DummyIKHandler : public engine::Component {
public:
    // Scene values.
    engine::Transform* _leftHandIKTarget = nullptr;
    engine::Transform* _rightHandIKTarget = nullptr;
    float _leftHandIKWeight = 0;
    float _rightHandIKWeight = 0;
    engine::AudioClip* _neckBreakAudioClip = nullptr;

    // References fetched after creation.
    engine::Animator* _anim = nullptr;
    engine::AudioSource* _audioSource = nullptr;

    // Engine hooks.
    void Start() override;
    void OnAnimatorIK(int layerIndex) override;
    void OnAnimationEvent(std::string_view function) override;

    // Animation hook.
    void NeckBreak();
};
