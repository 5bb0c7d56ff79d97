#pragma once
// The player character's sounds: gun shots and effects, foot steps spaced by gait, blows taken,
// punches and the neck break played from animation events.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {
class AudioSource;
struct AudioClip;
}  // namespace engine

class StateManager;

// Indexes of CharacterAudioManager::_audioShots.
enum class Effects : std::int32_t { Empty_Gun = 0, ReloadGun = 1, Aim = 2, Shoot = 3 };

class CharacterAudioManager : public engine::Component {
public:
    // How much the foot-step counter grows per moving fixed step.
    static constexpr float kFootStepIncrement = 0.01f;

    // Scene values: clips.
    std::vector<engine::AudioClip*> _audioShots;           // indexed by Effects
    std::vector<engine::AudioClip*> _playerFootStepClips;  // played in turn
    std::vector<engine::AudioClip*> _hitClips;             // one at random per blow taken
    engine::AudioClip* _punchSound = nullptr;
    engine::AudioClip* _neckBreakAudioClip = nullptr;

    // Scene values: foot-step spacing per gait, in counter units (t spaces steps t / 0.01 steps).
    float _crochingSoundThreshold = 0;
    float _walkingSoundThreshold = 0;
    float _runningThreshold = 0;

    // Scene values: sources.
    engine::AudioSource* _generalAudioSource = nullptr;
    engine::AudioSource* _shootingAudioSource = nullptr;
    engine::AudioSource* _footStepsAudioSource = nullptr;
    engine::AudioSource* _animatorAudioSource = nullptr;

    // State.
    StateManager* _localStates = nullptr;
    float _localLengthCount = 0;  // the foot-step counter
    int _localFootStepIndex = 0;  // the next foot-step clip

    // The player's animator source, published after creation; animator state hooks play on it.
    static inline engine::Ref<engine::AudioSource> _playAnimatorAudioSourceInstance;

    // Engine hooks.
    void Start() override;
    // "PlaySound" (with its int argument) and "NeckBreak" animation events.
    void OnAnimationEvent(std::string_view function) override;

    // Sounds for shooting and health.
    void playGunSound();
    void playEffect(Effects effect);
    void playHitClips();
    // Once per moving fixed step.
    void footStepsSoundManager();

    // Animation hooks.
    void PlaySound(int val);
    void NeckBreak();

private:
    static void PlayOnce(engine::AudioSource* source, const engine::AudioClip* clip);
};
