#pragma once
// The 3D view's and the UI's shader programs are built the same way: each stage from a header
// (a version line and defines) followed by its source.

namespace cellbreak::desktop {

// Compiles both stages from `header` then their source and links them; 0 when a stage does not
// compile or the program does not link, with the driver's log on standard error.
unsigned LinkProgram(const char* vertex, const char* fragment, const char* header = "");

}  // namespace cellbreak::desktop
