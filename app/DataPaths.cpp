/*
 * Picks a per-user folder from two environment values and checks that it can be used. An empty
 * name stands for no folder and turns the preference path into ":memory:".
 */
#include "app/DataPaths.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace cellbreak {

std::string DataDirectory(const char* xdgDataHome, const char* home) {
    // Relative values are ignored, as the XDG base directory rules require.
    if (xdgDataHome && xdgDataHome[0] == '/') return std::string(xdgDataHome) + "/cellbreak";
    if (home && home[0] == '/') return std::string(home) + "/.local/share/cellbreak";
    return {};
}

std::string DataDirectory() { return DataDirectory(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")); }

bool PrepareDataDirectory(const std::string& dir, std::string& why) {
    std::error_code ec;
    // Success is judged by what stands there afterwards, since this call also returns false for a
    // folder that already existed.
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir)) {
        why = dir + ": " + (ec ? ec.message() : std::string("not a folder"));
        return false;
    }
    // Creating files in a folder takes search permission as well as write permission.
    if (access(dir.c_str(), W_OK | X_OK) != 0) {
        why = dir + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

std::string DefaultPrefsPath() {
    const std::string dir = DataDirectory();
    return dir.empty() ? ":memory:" : dir + "/prefs.db";
}

}  // namespace cellbreak
