#pragma once
// Named sound clips. A clip is only a name and a length here: headless runs record what was
// played, and the desktop synthesises a short sound per clip (at `frequencyHz`, or at a pitch
// derived from the name when it is 0). Clips live as long as the library, so components may
// keep plain pointers to them.

#include <nlohmann/json.hpp>

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;
    float length = 0.5f;  // seconds
    float frequencyHz = 0;
};

class AudioClipLibrary {
public:
    // Adds a clip, or updates the length and frequency of the clip of that name (pointers to it
    // stay valid). Lengths of 0 or less, or not finite, become the default 0.5 s.
    AudioClip* Register(std::string name, float lengthSeconds = 0.5f, float frequencyHz = 0);
    // nullptr when no clip has that name.
    AudioClip* Find(std::string_view name) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    int Count() const { return static_cast<int>(clips_.size()); }
    std::vector<std::string> Names() const;

    // Registers {"clips": [{"name": "Punch", "length": 0.3, "frequency": 220}, ...]}. A bad entry
    // fails with "source: /clips/2/length: expected ..." and registers nothing.
    bool LoadJson(const nlohmann::json& json, std::string_view source, std::string& error);

private:
    std::deque<AudioClip> clips_;
    std::map<std::string, AudioClip*, std::less<>> byName_;
};

}  // namespace engine
