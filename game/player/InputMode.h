#pragma once
// Where the player's controls come from: the on-screen touch areas or the keyboard and mouse.

#include <cstdint>

enum class InputMode : std::int32_t { Mobile = 0, Desktop = 1 };
