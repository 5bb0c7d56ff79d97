/*
 * Runs playback for one source: a main clip with its own clock, plus a list of one-shots that each
 * carry theirs. Play and PlayOneShot set the state and report to the audio service, and Update
 * then moves the clocks and retires finished sounds. While the source is silenced Update returns
 * at once, so every position holds.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool AudioSource::Silenced() const { return !ignoreListenerPause && Ctx().audio && Ctx().audio->Paused(); }

// Muted sounds are still recorded, at volume 0. A negative product is raised to 0.
float AudioSource::EffectiveVolume(float scale) const { return mute ? 0.0f : std::max(0.0f, volume * scale); }

void AudioSource::SetTime(float seconds) {
    const float length = clip ? clip->length : 0.0f;
    // Without a clip the range is empty and the position becomes 0.
    time_ = std::isfinite(seconds) ? Clamp(seconds, 0.0f, length) : 0.0f;
}

// Restarts a clip that is already playing and clears a pause, leaving one-shots alone.
void AudioSource::Play() {
    if (!clip) return;
    playing_ = true;
    paused_ = false;
    time_ = 0;
    startFrame_ = Ctx().time ? Ctx().time->FrameCount() : -1;
    // Started during the global pause, the clip is heard (and recorded) when the pause ends.
    heard_ = !Silenced();
    if (heard_ && Ctx().audio) Ctx().audio->RecordPlay(*this, *clip, EffectiveVolume(1), false);
}

void AudioSource::PlayOneShot(const AudioClip* oneShotClip, float volumeScale) {
    if (!oneShotClip) {
        Ctx().log->Warning("AudioSource on '" + GetGameObject().Name() + "': PlayOneShot without a clip");
        return;
    }
    // A one-shot asked for during the global pause is dropped, not played late.
    if (Silenced()) return;
    if (!IsActiveAndEnabled()) return;
    if (oneShots_.capacity() == 0) oneShots_.reserve(8);
    oneShots_.push_back({oneShotClip, volumeScale, 0, Ctx().time ? Ctx().time->FrameCount() : -1});
    if (Ctx().audio) Ctx().audio->RecordPlay(*this, *oneShotClip, EffectiveVolume(volumeScale), true);
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0;
    oneShots_.clear();
}

void AudioSource::Pause() {
    if (playing_) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::OnEnable() {
    // Registers before playing, so the source is already listed when its play is recorded.
    if (Ctx().audio) Ctx().audio->Register(*this);
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
    if (Ctx().audio) Ctx().audio->Unregister(*this);
}

void AudioSource::Update() {
    if (Silenced()) return;
    const engine::Time* frameClock = Ctx().time;
    // A negative pitch counts as 0: the sound holds its position instead of running backwards.
    const float dt = (frameClock ? frameClock->UnscaledDeltaTime() : 0.0f) * std::max(0.0f, pitch);
    // A sound started this frame begins counting next frame.
    const bool startedNow = frameClock && startFrame_ == frameClock->FrameCount();
    // Reached only when not silenced, so an unheard clip here was started during the global pause
    // and is recorded once, now.
    if (playing_ && !heard_ && clip && Ctx().audio) {
        heard_ = true;
        Ctx().audio->RecordPlay(*this, *clip, EffectiveVolume(1), false);
    }
    if (playing_ && !paused_ && clip && !startedNow) {
        time_ += dt;
        if (time_ >= clip->length) {
            // Looping keeps the overshoot so the rhythm doesn't drift: with length 0.5, a time of
            // 0.53 wraps to 0.03.
            if (loop)
                time_ = std::fmod(time_, clip->length);
            else {
                playing_ = false;
                time_ = 0;
            }
        }
    }
    // One-shots ignore the source's own pause, and each skips the frame it started in.
    for (auto& shot : oneShots_)
        if (!frameClock || shot.startFrame != frameClock->FrameCount()) shot.time += dt;
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                   [](const OneShot& s) { return s.time >= s.clip->length; }),
                    oneShots_.end());
}

}  // namespace engine
