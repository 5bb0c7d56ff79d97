#pragma once
// Plays one of its clips at random whenever its pooled object comes into play.

#include "engine/core/Component.h"

#include <vector>

namespace engine {
class AudioSource;
struct AudioClip;
}  // namespace engine

class PoolSoundManager : public engine::Component {
public:
    // Scene values.
    std::vector<engine::AudioClip*> _localAudioClips;
    engine::AudioSource* _localAudioSource = nullptr;  // the object's own source when unset

    // Engine hooks.
    void OnEnable() override;
};
