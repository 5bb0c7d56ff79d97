#pragma once
// The outcome of a level. The names enter analytics event names ("Win Level_3").

#include <cstdint>
#include <string>

enum class GameStates : std::int32_t { Win = 0, Lose = 1 };

// "Win" or "Lose"; a value outside the list (cast in from a command) reads as its decimal text.
std::string GameStatesName(GameStates state);
