/*
 * Finds an audio source when none is set, then plays one random clip per enable, staying silent
 * without a source or clips.
 */
#include "game/player/PoolSoundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

void PoolSoundManager::OnEnable() {
    if (!_localAudioSource) _localAudioSource = GetComponent<engine::AudioSource>();
    if (!_localAudioSource || _localAudioClips.empty()) return;
    const int index = Ctx().random->Range(0, static_cast<int>(_localAudioClips.size()));
    // A null entry makes that enable silent.
    if (const engine::AudioClip* clip = _localAudioClips[static_cast<std::size_t>(index)])
        _localAudioSource->PlayOneShot(clip);
}
