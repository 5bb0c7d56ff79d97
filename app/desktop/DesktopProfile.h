#pragma once
// The desktop game's profile: the ad network profiles and the remote values from
// content/config (or the files and address given on the command line), and the start of a
// level chosen with --level. Read before the session starts, so a bad file stops the game with
// the file and the reason instead of playing with settings nobody asked for.

#include <nlohmann/json.hpp>

#include <string>

namespace cellbreak {
struct Options;
}

namespace cellbreak::desktop {

struct DesktopProfile {
    nlohmann::json profile = nlohmann::json::object();
    // The scene to start: "Splash", or "01" for --level.
    std::string startScene = "Splash";
    // Empty when everything was read; otherwise what went wrong, with the file.
    std::string error;
    // Things the player should know that do not stop the game (a remote address that failed).
    std::string warning;
    // Where the "networks" and "remote" sections came from, for the session's profile errors.
    std::string networksFile;
    std::string remoteFile;
};

// A profile error of the session ("networks.admob.fill: ...") with the file it came from.
std::string ProfileErrorWithFile(const DesktopProfile& profile, const std::string& error);

// The default files under `contentDir`.
std::string DefaultNetworksPath(const std::string& contentDir);
std::string DefaultRemoteConfigPath(const std::string& contentDir);

// Reads a JSON object from a file; false with "FILE: why" in `error`.
bool ReadJsonObject(const std::string& path, nlohmann::json& out, std::string& error);
// A remote-config answer or file (a JSON object of key to text; numbers and booleans are taken as their
// text) as the profile's "remote" section; false with the reason in `error`.
bool RemoteSectionFromValues(const nlohmann::json& values, nlohmann::json& out, std::string& error);

// Builds the profile for the options. Remote config given as an http(s) address is fetched
// once, here, with a short time-out; a failed fetch plays with the game's installed defaults,
// as a phone without a fetch would, and says so in `warning`.
DesktopProfile BuildDesktopProfile(const Options& options, const std::string& contentDir);

// The scenario played without a display: "desktop_demo.json" in `dir` when present, else the
// first .json file by name; empty when there is none.
std::string FallbackScenario(const std::string& dir);

}  // namespace cellbreak::desktop
