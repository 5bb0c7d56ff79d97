#pragma once
// The desktop game: an SDL2 window with an OpenGL 3.3 core context, the game session on the
// wall clock, input from the window, the 3D world, the UI and the ad overlays drawn each
// frame, and the clips' synthesised sounds on SDL audio.

#include <string>

namespace cellbreak {
struct Options;
}

namespace cellbreak::desktop {

// Returned by RunDesktopGame when no window could be opened (no display).
inline constexpr int kNoDisplay = -100;

// Whether the environment names a display at all (DISPLAY or WAYLAND_DISPLAY).
bool DisplayNamed();

// Plays until the window closes or the game quits; with --frames, that many frames (on a
// fixed 1/60 s clock when a screenshot is asked for, so pictures are repeatable). Returns the
// exit status, or kNoDisplay. `why` tells why no window opened.
int RunDesktopGame(const Options& options, std::string& why);

}  // namespace cellbreak::desktop
