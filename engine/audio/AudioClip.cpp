/*
 * Owns the clips in a deque and indexes them by name in a map of pointers into it. Appending to a
 * deque leaves existing elements in place, which keeps the map's pointers and those held by
 * callers valid. LoadJson validates a whole list before passing its entries to Register.
 */
#include "engine/audio/AudioClip.h"

#include <fmt/format.h>

#include <cmath>

namespace engine {

namespace {
// The length must stay above 0: a looping source takes its time modulo this value. NaN and
// infinity also become 0.5.
float ValidLength(float seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0.5f; }
float ValidFrequency(float hz) { return std::isfinite(hz) && hz > 0 ? hz : 0.0f; }
}  // namespace

AudioClip* AudioClipLibrary::Register(std::string name, float lengthSeconds, float frequencyHz) {
    if (AudioClip* existing = Find(name)) {
        existing->length = ValidLength(lengthSeconds);
        existing->frequencyHz = ValidFrequency(frequencyHz);
        return existing;
    }
    // The name is copied here because the map key below takes the original by move.
    clips_.push_back({name, ValidLength(lengthSeconds), ValidFrequency(frequencyHz)});
    AudioClip* clip = &clips_.back();
    byName_.emplace(std::move(name), clip);
    return clip;
}

AudioClip* AudioClipLibrary::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

std::vector<std::string> AudioClipLibrary::Names() const {
    std::vector<std::string> names;
    // The map is ordered, so names come out sorted, not in registration order.
    for (const auto& [name, clip] : byName_) names.push_back(name);
    return names;
}

bool AudioClipLibrary::LoadJson(const nlohmann::json& json, std::string_view source, std::string& error) {
    error.clear();
    // The key is tested before it is read, since indexing a const JSON object with a missing key
    // is undefined.
    if (!json.is_object() || !json.contains("clips") || !json["clips"].is_array()) {
        error = fmt::format("{}: /clips: expected an array of clips", source);
        return false;
    }
    // Checked in full first, so a bad file registers nothing.
    const auto& list = json["clips"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& c = list[i];
        const std::string at = fmt::format("{}: /clips/{}", source, i);
        if (!c.is_object()) {
            error = at + ": expected an object";
            return false;
        }
        if (!c.contains("name") || !c["name"].is_string() || c["name"].get<std::string>().empty()) {
            error = at + "/name: expected a non-empty string";
            return false;
        }
        // Both keys are optional. An omitted frequency becomes 0, but an explicit 0 is rejected.
        for (const char* key : {"length", "frequency"}) {
            if (!c.contains(key)) continue;
            if (!c[key].is_number() || c[key].get<double>() <= 0) {
                error = fmt::format("{}/{}: expected a number above 0", at, key);
                return false;
            }
        }
    }
    // A name repeated in the list, or already registered, updates the existing clip, so the last
    // entry wins.
    for (const auto& c : list)
        Register(c["name"].get<std::string>(), c.value("length", 0.5f), c.value("frequency", 0.0f));
    return true;
}

}  // namespace engine
