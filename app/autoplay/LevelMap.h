#pragma once
// `cellbreak map`: a level drawn from above, from the level as the game loads it: floor, walls
// and crates, doors (armed, idle or open), each guard's room, patrol route and post with its
// facing and view cone, the cameras' sweeps, the police car's road and deployment points, and
// the start. With an autoplay trace it adds the bot's route, the places it was seen, its
// take-downs and where the run ended.

#include <cstdio>
#include <string>

namespace cellbreak::autoplay {

// Draws level `level` (1-based) into `outPath`; `tracePath` may be empty. Returns the exit status
// and prints what it did (or why it could not) to `out` and `err`.
int RunMap(int level, const std::string& outPath, const std::string& tracePath, std::FILE* out,
           std::FILE* err);

}  // namespace cellbreak::autoplay
