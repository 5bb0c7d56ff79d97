#pragma once
// Where the game finds its content (levels, scenarios, config and animator files):
//
//   1. $CELLBREAK_CONTENT, when set and not empty;
//   2. beside the executable: <bin>/../share/cellbreak/content (a tree made by cmake --install),
//      then <bin>/content;
//   3. the source tree the program was built from.
//
// A candidate counts when it holds levels/records/levels.json.

#include <string>

namespace cellbreak {

// The content folder of this process.
std::string ContentDirectory();
// The same rules for a given variable (may be null) and executable path, so they can be
// checked without the environment.
std::string ContentDirectory(const char* variable, const std::string& executable);

}  // namespace cellbreak
