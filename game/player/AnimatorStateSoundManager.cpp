/*
 * Plays through the source that CharacterAudioManager publishes in its Start; a state entered
 * before then, or one without a clip, stays silent.
 */
#include "game/player/AnimatorStateSoundManager.h"

#include "engine/audio/AudioSource.h"
#include "game/player/CharacterAudioManager.h"

void AnimatorStateSoundManager::OnStateEnter(engine::Animator& /*animator*/,
                                             const engine::AnimatorStateInfo& /*state*/, int /*layerIndex*/) {
    engine::AudioSource* source = CharacterAudioManager::_playAnimatorAudioSourceInstance.Get();
    if (source && _localAudioClip) source->PlayOneShot(_localAudioClip);
}
