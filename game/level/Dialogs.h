#pragma once
// The gameplay dialogs; the value is the index into `Gamemanager::_dialogs`.

#include <cstdint>

enum class Dialogs : std::int32_t { Pause = 0, Win = 1, Lose = 2, Objective = 3, Notification = 4 };

inline constexpr int kDialogCount = 5;
