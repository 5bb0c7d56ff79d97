#pragma once
// A short synthesised sound per clip: a tone at the clip's frequency (or at a pitch derived
// from its name), with a quick attack and an exponential fade over the clip's length, mixed
// into a mono float stream. The window's audio callback mixes on the audio thread, the game
// starts sounds on the main thread, so both go through one lock. Muted, it outputs silence and
// forgets what was playing, as the game's sound button and the global audio pause expect.

#include <array>
#include <cstdint>
#include <mutex>
#include <string_view>

namespace cellbreak::desktop {

class ToneSynth {
public:
    static constexpr int kMaxVoices = 24;

    explicit ToneSynth(int sampleRate = 44100) : sampleRate_(sampleRate > 0 ? sampleRate : 44100) {}

    // Tone of a clip: its own frequency when given, else 180 to 900 Hz from its name.
    static float FrequencyOf(std::string_view clipName, float frequencyHz);

    // Starts a sound; the oldest voice gives way when all are busy. Ignored while muted.
    void Start(float frequencyHz, float lengthSeconds, float volume, float pitch = 1);
    void SetMuted(bool muted);
    bool Muted() const;
    void SetMasterVolume(float volume);
    int ActiveVoices() const;

    // Mixes `frames` samples into `out` (overwritten), each within -1 to 1.
    void Mix(float* out, int frames);

private:
    struct Voice {
        bool active = false;
        double phase = 0;
        double step = 0;        // phase per sample (cycles)
        std::int64_t sample = 0;
        std::int64_t length = 0;  // samples
        float volume = 0;
        std::uint64_t started = 0;
    };

    int sampleRate_;
    mutable std::mutex mutex_;
    std::array<Voice, kMaxVoices> voices_{};
    std::uint64_t started_ = 0;
    bool muted_ = false;
    float master_ = 1;
};

}  // namespace cellbreak::desktop
