/*
 * Assembles the JSON profile a desktop session starts from: a networks file, remote values from a
 * file or a web address, and a chosen level. BuildDesktopProfile stops at the first file that
 * fails and returns with the reason in `error`, so the caller has to check that before using the
 * profile. A failed web address only leaves a warning and a remote section marked as a failure.
 * The source names recorded on the way let ProfileErrorWithFile say later where a bad setting came
 * from.
 */
#include "app/desktop/DesktopProfile.h"

#include "app/Options.h"
#include "platform/net/Http.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace cellbreak::desktop {

std::string DefaultNetworksPath(const std::string& contentDir) { return contentDir + "/config/networks.json"; }
std::string DefaultRemoteConfigPath(const std::string& contentDir) {
    return contentDir + "/config/remote_config.json";
}

bool ReadJsonObject(const std::string& path, nlohmann::json& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    // With exceptions turned off, bad text comes back as a discarded value, which the next check
    // catches.
    nlohmann::json parsed = nlohmann::json::parse(in, nullptr, false);
    if (parsed.is_discarded()) {
        error = path + ": not valid JSON";
        return false;
    }
    if (!parsed.is_object()) {
        error = path + ": expected a JSON object";
        return false;
    }
    // `out` is written only after every check has passed, so a failure leaves the caller's object
    // as it was.
    out = std::move(parsed);
    return true;
}

bool RemoteSectionFromValues(const nlohmann::json& values, nlohmann::json& out, std::string& error) {
    if (!values.is_object()) {
        error = "expected a JSON object of key to value";
        return false;
    }
    // Values are gathered as text: 3 becomes "3" and true becomes "true". A null, array or nested
    // object fails the whole set, names its key in `error` and leaves `out` untouched.
    nlohmann::json texts = nlohmann::json::object();
    for (auto it = values.begin(); it != values.end(); ++it) {
        const auto& v = it.value();
        if (v.is_string())
            texts[it.key()] = v;
        else if (v.is_boolean() || v.is_number())
            texts[it.key()] = v.dump();
        else {
            error = it.key() + ": expected a text, number or boolean";
            return false;
        }
    }
    out = {{"fetch", "success"}, {"values", std::move(texts)}};
    return true;
}

namespace {

bool IsWebAddress(const std::string& s) { return s.starts_with("http://") || s.starts_with("https://"); }

}  // namespace

DesktopProfile BuildDesktopProfile(const Options& options, const std::string& contentDir) {
    DesktopProfile out;
    const std::string networksPath = options.networksPath.empty() ? DefaultNetworksPath(contentDir) : options.networksPath;
    nlohmann::json networks;
    if (!ReadJsonObject(networksPath, networks, out.error)) return out;
    out.networksFile = networksPath;
    out.profile["networks"] = std::move(networks);

    const std::string& remote = options.remoteConfig;
    out.remoteFile = remote.empty() ? DefaultRemoteConfigPath(contentDir) : remote;
    if (IsWebAddress(remote)) {
        const platform::net::HttpResult result = platform::net::HttpGet(remote, 5.0);
        nlohmann::json section;
        std::string why;
        // An answer that is not JSON parses to a discarded value, which RemoteSectionFromValues
        // refuses as not being an object. After a failed request the body stays null and is not
        // looked at.
        const nlohmann::json body =
            result.ok ? nlohmann::json::parse(result.body, nullptr, false) : nlohmann::json();
        if (!result.ok)
            why = result.error.empty() ? "HTTP status " + std::to_string(result.status) : result.error;
        else if (!RemoteSectionFromValues(body, section, why))
            why = "the answer is not usable: " + why;
        // RemoteSectionFromValues writes `why` only when it fails, so an empty `why` means the
        // section is filled.
        if (why.empty()) {
            out.profile["remote"] = std::move(section);
        } else {
            out.warning = remote + ": " + why + "; playing with the default remote values";
            out.profile["remote"] = {{"fetch", "failure"}};
        }
    } else {
        // A file holds either the whole remote section ("fetch", "latency_s", "values") or just
        // the values, as an address answers them.
        const std::string path = remote.empty() ? DefaultRemoteConfigPath(contentDir) : remote;
        nlohmann::json file;
        if (!ReadJsonObject(path, file, out.error)) return out;
        // Either key marks the file as a whole section, which is taken over unconverted; a plain
        // set of values therefore cannot use these two names as keys.
        if (file.contains("values") || file.contains("fetch")) {
            out.profile["remote"] = std::move(file);
        } else {
            nlohmann::json section;
            if (!RemoteSectionFromValues(file, section, out.error)) {
                // The helper gives only the reason, so the path is put in front here.
                out.error = path + ": " + out.error;
                return out;
            }
            out.profile["remote"] = std::move(section);
        }
    }

    // Level 3 is stored as 2. At 0 or below no prefs are written and the start scene stays
    // "Splash".
    if (options.level > 0) {
        // Levels count from 1 for the player and from 0 in the store.
        out.profile["prefs"] = {{"SelectedLevel", options.level - 1}};
        out.startScene = "01";
    }
    // Coming after the level, a named scene replaces "01" while the SelectedLevel stored above
    // stays.
    if (!options.scene.empty()) out.startScene = options.scene;
    return out;
}

std::string ProfileErrorWithFile(const DesktopProfile& profile, const std::string& error) {
    // The section name an error starts with picks the file; an error about prefs gets the plain
    // "profile: " prefix.
    if (error.starts_with("networks") && !profile.networksFile.empty())
        return profile.networksFile + ": " + error;
    if (error.starts_with("remote") && !profile.remoteFile.empty()) return profile.remoteFile + ": " + error;
    return "profile: " + error;
}

std::string FallbackScenario(const std::string& dir) {
    // With an error code, a directory that cannot be opened gives an empty loop and so an empty
    // result instead of an exception.
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::path(dir) / "desktop_demo.json", ec))
        return (std::filesystem::path(dir) / "desktop_demo.json").string();
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".json") files.push_back(entry.path().string());
    // Directory order is unspecified; sorting makes the choice repeatable.
    std::sort(files.begin(), files.end());
    return files.empty() ? std::string() : files.front();
}

}  // namespace cellbreak::desktop
