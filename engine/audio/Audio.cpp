/*
 * Tracks registered sources and logs what they play. A source registers when enabled and reports
 * each sound through RecordPlay, which tells the listener first and then appends to a capped log.
 * CollectVoices goes the other way: it reads the sources' current state on demand, so it depends
 * on neither the log nor the listener.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/App.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

Audio::Audio(Context& ctx) : ctx_(ctx) {
    records_.reserve(256);
    sources_.reserve(64);
}

bool Audio::Paused() const { return ctx_.app && ctx_.app->AudioPaused(); }

int Audio::CountPlays(std::string_view clip) const {
    return static_cast<int>(std::count_if(records_.begin(), records_.end(),
                                          [clip](const PlayRecord& r) { return r.clip == clip; }));
}

void Audio::CollectVoices(std::vector<Voice>& out) const {
    out.clear();
    for (const AudioSource* s : sources_) {
        if (s->mute || (Paused() && !s->ignoreListenerPause)) continue;
        // A paused clip still counts as playing, so both checks are needed. Pausing a source
        // leaves its one-shots audible.
        if (s->IsClipPlaying() && !s->IsPaused() && s->clip)
            out.push_back({s, s->clip, s->Time(), s->volume * masterVolume, s->pitch, s->loop});
        for (const auto& shot : s->OneShots())
            out.push_back(
                {s, shot.clip, shot.time, s->volume * shot.volumeScale * masterVolume, s->pitch, false});
    }
}

void Audio::Register(AudioSource& source) {
    // A source listed twice would produce each of its voices twice.
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void Audio::Unregister(AudioSource& source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), &source), sources_.end());
}

void Audio::RecordPlay(const AudioSource& source, const AudioClip& clip, float volume, bool oneShot) {
    PlayRecord record{ctx_.time ? ctx_.time->RealtimeExact() : 0.0,
                      source.GetGameObject().Name(),
                      clip.name,
                      volume,
                      source.pitch,
                      oneShot,
                      !oneShot && source.loop};
    // Runs before the recording check, so the listener hears plays even with recording off, and
    // before the record is moved from.
    if (listener_) listener_(record);
    if (!recording_) return;
    // Drops the oldest tenth in one go, so a full log shifts once per 1000 plays: at 10000 records
    // it falls to 9000, then grows to 9001.
    if (records_.size() >= kMaxRecords) records_.erase(records_.begin(), records_.begin() + kMaxRecords / 10);
    records_.push_back(std::move(record));
}

}  // namespace engine
