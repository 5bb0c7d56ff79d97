/*
 * Routes the character's clips to four audio sources, so gun shots, foot steps, animator sounds
 * and general effects each have their own. Every path ends in PlayOnce, which makes an unset
 * source or clip silent. Start also publishes the animator source for state hooks and fetches the
 * StateManager that foot steps read their gait from.
 */
#include "game/player/CharacterAudioManager.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/player/StateManager.h"

void CharacterAudioManager::Start() {
    _playAnimatorAudioSourceInstance = _animatorAudioSource;
    _localStates = GetComponent<StateManager>();
}

void CharacterAudioManager::PlayOnce(engine::AudioSource* source, const engine::AudioClip* clip) {
    if (source && clip) source->PlayOneShot(clip);
}

void CharacterAudioManager::OnAnimationEvent(std::string_view function) {
    if (function == "PlaySound") {
        const engine::Animator* animator = GetComponent<engine::Animator>();
        // The sound's argument travels with the event being dispatched; with no animator or event
        // it falls back to 0, which PlaySound treats as silence.
        const engine::AnimationEvent* event = animator ? animator->CurrentAnimationEvent() : nullptr;
        PlaySound(event ? event->intParameter : 0);
    } else if (function == "NeckBreak") {
        NeckBreak();
    }
}

void CharacterAudioManager::playGunSound() {
    const auto index = static_cast<std::size_t>(Effects::Shoot);
    // The clip list is filled by the scene and may be shorter than the enum, so the index is
    // checked before use.
    if (index < _audioShots.size()) PlayOnce(_shootingAudioSource, _audioShots[index]);
}

void CharacterAudioManager::playEffect(Effects effect) {
    const auto index = static_cast<std::size_t>(effect);
    if (index < _audioShots.size()) PlayOnce(_generalAudioSource, _audioShots[index]);
}

void CharacterAudioManager::PlaySound(int val) {
    if (val > 0) PlayOnce(_animatorAudioSource, _punchSound);
}

void CharacterAudioManager::NeckBreak() { PlayOnce(_generalAudioSource, _neckBreakAudioClip); }

void CharacterAudioManager::playHitClips() {
    // An empty list has no valid index to draw.
    if (_hitClips.empty()) return;
    const int index = Ctx().random->Range(0, static_cast<int>(_hitClips.size()));
    PlayOnce(_generalAudioSource, _hitClips[static_cast<std::size_t>(index)]);
}

// Counts calls rather than distance: a threshold of 0.3 gives a step about every 30 calls. The
// counter also grows off the ground, where no step sounds, so a step may be due at once on
// landing.
void CharacterAudioManager::footStepsSoundManager() {
    _localLengthCount += kFootStepIncrement;
    if (!_localStates || !_localStates->_onGround) return;
    float threshold = _runningThreshold;
    // Crouching is tested first, so it sets the spacing even while the walk flag is on.
    if (_localStates->_crouching)
        threshold = _crochingSoundThreshold;
    else if (_localStates->_walk)
        threshold = _walkingSoundThreshold;
    if (_localLengthCount < threshold) return;
    _localLengthCount = 0;
    if (_playerFootStepClips.empty()) return;
    // The index outlives the call, so it is checked again in case the list has become shorter
    // since.
    if (_localFootStepIndex >= static_cast<int>(_playerFootStepClips.size())) _localFootStepIndex = 0;
    PlayOnce(_footStepsAudioSource, _playerFootStepClips[static_cast<std::size_t>(_localFootStepIndex)]);
    _localFootStepIndex = (_localFootStepIndex + 1) % static_cast<int>(_playerFootStepClips.size());
}
