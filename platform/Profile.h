#pragma once
// Reading the JSON profiles that configure the platform simulations. Every knob is read
// through a ProfileReader, which remembers which keys were asked for, so a key nobody reads
// (a misspelt knob) is reported as an error with its JSON path instead of being ignored.

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Errors found while reading a profile, each "path: what was expected".
using ProfileErrors = std::vector<std::string>;

class ProfileReader {
public:
    // `object` may be null (an omitted section: every knob takes its default). `path` is the
    // JSON path of the object, such as "remote" or "networks.admob.formats.banner".
    ProfileReader(const nlohmann::json* object, std::string path, ProfileErrors& errors);
    ProfileReader(const ProfileReader&) = delete;
    ProfileReader& operator=(const ProfileReader&) = delete;
    ProfileReader(ProfileReader&&) = default;

    // Knobs with their defaults; a value of the wrong type or out of range is an error and
    // yields the default.
    bool Bool(const std::string& key, bool fallback);
    double Number(const std::string& key, double fallback, double minimum, double maximum);
    int Int(const std::string& key, int fallback, int minimum, int maximum);
    std::string String(const std::string& key, const std::string& fallback);
    // A text that must be one of `choices`.
    std::string Choice(const std::string& key, const std::string& fallback,
                       const std::vector<std::string>& choices);
    // A number, or null meaning "none" (returned as nullopt). Omitted yields `fallback`.
    std::optional<double> NullableNumber(const std::string& key, std::optional<double> fallback,
                                         double minimum, double maximum);
    // An object whose every value is a text (remote values, adapter maps).
    std::map<std::string, std::string> TextMap(const std::string& key);
    bool Has(const std::string& key) const;

    // A nested object (absent when omitted); its unknown keys are checked when it is finished.
    ProfileReader Child(const std::string& key);

    // Reports every key of the object that no call above asked for. Call once, after reading.
    void Finish();

    const std::string& Path() const { return path_; }
    // The object read (null for an omitted section).
    const nlohmann::json* Object() const { return object_; }
    std::string PathOf(const std::string& key) const;
    void Error(const std::string& key, const std::string& expected);

private:
    const nlohmann::json* Find(const std::string& key);

    const nlohmann::json* object_;
    std::string path_;
    ProfileErrors* errors_;
    std::vector<std::string> read_;
};

// Joins errors into one text, one per line.
std::string JoinErrors(const ProfileErrors& errors);

}  // namespace platform
