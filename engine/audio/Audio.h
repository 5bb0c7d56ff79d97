#pragma once
// The audio service: the clip library, the enabled audio sources, and the record of what was
// heard. The global pause (App::AudioPaused) silences every source: playing sources hold their
// position, sounds started with Play wait to be heard until the pause ends, and one-shots asked
// for during the pause are dropped. Headless runs keep the play records for tests; the desktop
// mixes the voices of the sources.

#include "engine/audio/AudioClip.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioSource;
class Context;

// One sound that became audible: on Play, on PlayOneShot, or when a pause ended.
struct PlayRecord {
    double time = 0;     // real time since start-up
    std::string source;  // the source's object name
    std::string clip;
    float volume = 1;  // the source volume times the one-shot scale; 0 when muted
    float pitch = 1;
    bool oneShot = false;
    bool loop = false;
};

// A sound playing now, for the desktop mixer.
struct Voice {
    const AudioSource* source = nullptr;
    const AudioClip* clip = nullptr;
    float time = 0;  // seconds into the clip
    float volume = 1;
    float pitch = 1;
    bool loop = false;
};

class Audio {
public:
    explicit Audio(Context& ctx);
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    AudioClipLibrary& Clips() { return clips_; }
    const AudioClipLibrary& Clips() const { return clips_; }

    // Global pause, read from the application.
    bool Paused() const;
    // Scales every voice (the listener volume); plain data for the mixer.
    float masterVolume = 1;

    // Play records, oldest first; only the newest kMaxRecords are kept.
    static constexpr std::size_t kMaxRecords = 10000;
    const std::vector<PlayRecord>& Records() const { return records_; }
    int CountPlays(std::string_view clip) const;
    void ClearRecords() { records_.clear(); }
    void SetRecording(bool record) { recording_ = record; }
    // Also hands every record to `listener` (the desktop starts its synthesised sound there).
    void SetPlayListener(std::function<void(const PlayRecord&)> listener) { listener_ = std::move(listener); }

    // Sources, in the order they were enabled.
    const std::vector<AudioSource*>& Sources() const { return sources_; }
    // Fills `out` (cleared first) with every voice playing now.
    void CollectVoices(std::vector<Voice>& out) const;

    // Called by AudioSource.
    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    void RecordPlay(const AudioSource& source, const AudioClip& clip, float volume, bool oneShot);
    Context& Ctx() const { return ctx_; }

private:
    Context& ctx_;
    AudioClipLibrary clips_;
    std::vector<PlayRecord> records_;
    bool recording_ = true;
    std::function<void(const PlayRecord&)> listener_;
    std::vector<AudioSource*> sources_;
};

}  // namespace engine
