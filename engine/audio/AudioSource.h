#pragma once
// A component that plays clips: one main clip (Play, Pause, Stop, looping) and any number of
// one-shots layered over it. Playback advances in real time (audio ignores the time scale) in
// the source's Update, and holds while the global audio pause is on.

#include "engine/core/Component.h"

#include <vector>

namespace engine {

struct AudioClip;

class AudioSource : public Component {
public:
    // Scene values.
    AudioClip* clip = nullptr;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = true;  // plays `clip` whenever the source is enabled
    bool mute = false;
    bool ignoreListenerPause = false;  // keeps playing through the global pause
    // Spatial settings, plain data for the desktop mixer.
    float spatialBlend = 0;  // 0 = 2D, 1 = fully 3D
    float minDistance = 1;
    float maxDistance = 500;

    struct OneShot {
        const AudioClip* clip;
        float volumeScale;
        float time;
        long long startFrame;
    };

    // State.
    // True while the main clip or a one-shot is playing (also while held by the global pause).
    bool IsPlaying() const { return playing_ || !oneShots_.empty(); }
    // True while the main clip plays (or is held by the global pause).
    bool IsClipPlaying() const { return playing_; }
    bool IsPaused() const { return paused_; }
    // Seconds into the main clip.
    float Time() const { return time_; }
    void SetTime(float seconds);
    const std::vector<OneShot>& OneShots() const { return oneShots_; }

    // Playback.
    // Starts `clip` from the beginning (does nothing without a clip).
    void Play();
    // Plays `oneShotClip` once over whatever plays, at volume x volumeScale.
    void PlayOneShot(const AudioClip* oneShotClip, float volumeScale = 1);
    // Stops the main clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();

    // Engine hooks.
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool Silenced() const;
    float EffectiveVolume(float scale) const;

    bool playing_ = false;
    bool paused_ = false;
    bool heard_ = false;  // the current Play has been recorded as heard
    float time_ = 0;
    long long startFrame_ = -1;
    std::vector<OneShot> oneShots_;
};

}  // namespace engine
