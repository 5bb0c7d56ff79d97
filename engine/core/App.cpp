#include "engine/core/App.h"

#include "engine/core/Log.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <thread>

extern char** environ;

namespace engine {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// The address as it may appear in a log line: control characters shown as '?', and cut short,
// so a hostile address cannot forge or flood log lines.
std::string Printable(std::string_view url) {
    constexpr std::size_t kMax = 200;
    std::string out;
    for (char c : url.substr(0, kMax)) {
        const auto u = static_cast<unsigned char>(c);
        out.push_back(u < 0x20 || u == 0x7f ? '?' : c);
    }
    if (url.size() > kMax) out += "...";
    return out;
}

// Starts the desktop's URL handler with the address as its only argument. No shell is
// involved, so nothing in the address is interpreted.
void LaunchBrowser(const std::string& url, Log& log) {
    std::string program = "xdg-open";
    std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        log.Warning("OpenURL: could not start xdg-open");
        return;
    }
    // Reaped in the background so the game neither waits for the browser nor leaves a zombie.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
}

}  // namespace

bool App::IsWebAddress(std::string_view url) {
    std::size_t schemeLength = 0;
    if (StartsWithNoCase(url, "https://")) {
        schemeLength = 8;
    } else if (StartsWithNoCase(url, "http://")) {
        schemeLength = 7;
    } else {
        return false;
    }
    // Spaces, control characters and DEL are never part of a well-formed address; they are how
    // an address smuggles extra arguments or lines into whatever handles it.
    const bool clean = std::none_of(url.begin(), url.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
    if (!clean) return false;
    // A host must follow the scheme.
    const std::string_view rest = url.substr(schemeLength);
    return !rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#';
}

bool App::OpenURL(std::string_view url) {
    if (!IsWebAddress(url)) {
        log_.Warning("OpenURL refused: " + Printable(url));
        return false;
    }
    openedUrls_.emplace_back(url);
    if (launchBrowser_) LaunchBrowser(openedUrls_.back(), log_);
    return true;
}

void App::SetQualityLevel(int level) {
    const int top = static_cast<int>(qualityNames_.size()) - 1;
    qualityLevel_ = std::clamp(level, 0, std::max(top, 0));
}

}  // namespace engine
