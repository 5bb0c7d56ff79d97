#pragma once
// A particle effect as data: the desktop draws a burst while it plays; headless records how
// often it was played. Only active, enabled systems play. Play and Stop reach the systems of child objects by
// default, as muzzle flashes and impact effects are built from several.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class ParticleSystem : public Component {
public:
    // Scene values.
    float duration = 1;  // seconds of one cycle
    bool loop = false;
    bool playOnAwake = false;  // plays whenever the object is activated
    Color startColor{1, 1, 1, 1};
    float startSize = 0.2f;

    // Playback.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    bool IsPlaying() const { return playing_; }
    // Times Play reached this system (tests count effects by it).
    int PlayCount() const { return playCount_; }
    // Seconds since the last Play.
    float Time() const { return time_; }

    // Engine hooks.
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void PlaySelf();
    bool playing_ = false;
    int playCount_ = 0;
    float time_ = 0;
};

}  // namespace engine
