/*
 * Picks the content folder; the overload without arguments only feeds the other the environment
 * variable and the /proc/self/exe target, or an empty path when that link cannot be read.
 */
#include "content/ContentPaths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace cellbreak {

namespace fs = std::filesystem;

namespace {

bool HoldsContent(const fs::path& dir) {
    // With ec passed, an unreadable path counts as no content instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(dir / "levels" / "records" / "levels.json", ec);
}

}  // namespace

std::string ContentDirectory(const char* variable, const std::string& executable) {
    // An override is taken without the levels.json check.
    if (variable && variable[0]) return variable;
    if (!executable.empty()) {
        const fs::path bin = fs::path(executable).parent_path();
        for (const fs::path& candidate :
             {bin.parent_path() / "share" / "cellbreak" / "content", bin / "content"})
            if (HoldsContent(candidate)) return candidate.string();
    }
    return CELLBREAK_CONTENT_DIR;
}

std::string ContentDirectory() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ContentDirectory(std::getenv("CELLBREAK_CONTENT"), ec ? std::string() : self.string());
}

}  // namespace cellbreak
