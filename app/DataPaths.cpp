#include "app/DataPaths.h"

#include <cstdlib>

namespace cellbreak {

std::string DataDirectory(const char* xdgDataHome, const char* home) {
    // Relative values are ignored, as the XDG base directory rules require.
    if (xdgDataHome && xdgDataHome[0] == '/') return std::string(xdgDataHome) + "/cellbreak";
    if (home && home[0] == '/') return std::string(home) + "/.local/share/cellbreak";
    return {};
}

std::string DataDirectory() { return DataDirectory(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")); }

std::string DefaultPrefsPath() {
    const std::string dir = DataDirectory();
    return dir.empty() ? ":memory:" : dir + "/prefs.db";
}

}  // namespace cellbreak
