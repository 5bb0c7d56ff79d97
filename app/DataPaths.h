#pragma once
// Where the desktop game keeps its saved data: the preference store, and the analytics and
// attribution files beside it.

#include <string>

namespace cellbreak {

// $XDG_DATA_HOME/cellbreak when that is an absolute path, else $HOME/.local/share/cellbreak;
// empty when neither is usable. Takes the two variables so it can be checked without the
// environment.
std::string DataDirectory(const char* xdgDataHome, const char* home);
// The same, from this process's environment.
std::string DataDirectory();
// The preference store's file in the data directory, or ":memory:" when there is none.
std::string DefaultPrefsPath();
// Creates the data directory when missing. False with why ("DIR: not a folder") when it cannot
// be made, is not a folder or cannot be written; the game then keeps its data in memory.
bool PrepareDataDirectory(const std::string& dir, std::string& why);

}  // namespace cellbreak
