/*
 * Turns sound requests into a mixed mono stream of decaying tones. Start fills a slot in a fixed
 * pool of voices, and Mix advances the playing voices by the requested frames and frees those that
 * reach their length. One mutex guards the voices, the mute flag and the master volume that both
 * sides share. Muting empties the pool, so unmuting resumes nothing.
 */
#include "app/desktop/ToneSynth.h"

#include <algorithm>
#include <cmath>

namespace cellbreak::desktop {

float ToneSynth::FrequencyOf(std::string_view clipName, float frequencyHz) {
    if (frequencyHz > 0 && std::isfinite(frequencyHz)) return frequencyHz;
    // FNV-1a: the same clip always sounds the same.
    std::uint32_t h = 2166136261u;
    for (const char c : clipName) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return 180.0f + static_cast<float>(h % 721u);
}

void ToneSynth::Start(float frequencyHz, float lengthSeconds, float volume, float pitch) {
    // The comparisons are negated so that NaN is turned away along with zero and negative values.
    if (!(frequencyHz > 0) || !(lengthSeconds > 0) || !(volume > 0)) return;
    if (!std::isfinite(pitch) || pitch <= 0) pitch = 1;
    std::lock_guard lock(mutex_);
    if (muted_) return;
    Voice* slot = &voices_[0];
    // A free slot wins at once; otherwise the lowest start number marks the oldest voice, which is
    // overwritten.
    for (Voice& v : voices_) {
        if (!v.active) {
            slot = &v;
            break;
        }
        if (v.started < slot->started) slot = &v;
    }
    // Clips are short cues; a long one (a looping siren) is heard as a second-long tone.
    const double seconds = std::min(static_cast<double>(lengthSeconds), 1.0);
    *slot = Voice{true, 0, static_cast<double>(frequencyHz) * pitch / sampleRate_, 0,
                  static_cast<std::int64_t>(seconds * sampleRate_), std::min(volume, 1.0f), ++started_};
}

void ToneSynth::SetMuted(bool muted) {
    std::lock_guard lock(mutex_);
    muted_ = muted;
    if (muted)
        for (Voice& v : voices_) v.active = false;
}

bool ToneSynth::Muted() const {
    std::lock_guard lock(mutex_);
    return muted_;
}

void ToneSynth::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    master_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

int ToneSynth::ActiveVoices() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; }));
}

void ToneSynth::Mix(float* out, int frames) {
    std::fill(out, out + std::max(frames, 0), 0.0f);
    std::lock_guard lock(mutex_);
    if (muted_) return;
    const double attack = 0.005 * sampleRate_;
    for (Voice& v : voices_) {
        if (!v.active) continue;
        // At the voice's end the envelope is down to exp(-5), about 0.7 %, so the tone stops
        // without an audible click.
        const double decay = 5.0 / static_cast<double>(std::max<std::int64_t>(v.length, 1));
        for (int i = 0; i < frames && v.sample < v.length; ++i, ++v.sample) {
            const double t = static_cast<double>(v.sample);
            const double envelope = std::min(1.0, t / attack) * std::exp(-decay * t);
            // A square-ish tone (sine plus a third harmonic) reads as a game cue.
            const double s = std::sin(2 * M_PI * v.phase) + 0.3 * std::sin(6 * M_PI * v.phase);
            out[i] += static_cast<float>(0.25 * v.volume * envelope * s);
            v.phase += v.step;
            // Dropping a whole cycle changes neither sine, as the third harmonic then drops three
            // whole cycles.
            if (v.phase >= 1) v.phase -= 1;
        }
        if (v.sample >= v.length) v.active = false;
    }
    for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i] * master_, -1.0f, 1.0f);
}

}  // namespace cellbreak::desktop
