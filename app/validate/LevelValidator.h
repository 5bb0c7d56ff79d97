#pragma once
// The level validator behind `cellbreak validate-levels`. Each level is loaded and built in a
// headless engine of its own, then played through on paper: starting from the player's start,
// every door whose lock zone can be reached is opened and every guard that can be reached is
// counted as killed, with what each opening or kill switches on or off (doors at kill counts
// included), until nothing changes. Then:
//   - the player start, every patrol point, post, door and deployment point lies on the
//     navigation mesh and can be reached from the start;
//   - every patrolling guard has two or more points;
//   - the kill target can be reached with the guards that report their death, and the door
//     thresholds can be met;
//   - the level can be won (a win notification or a winning door that can be reached).
// Every failure reads "<level>: <object>: <problem>", the object named by its path in the level.

#include "engine/core/Math.h"

#include <cstdio>
#include <string>
#include <vector>

namespace cellbreak {

struct LevelToValidate {
    std::string name;  // for messages ("L03")
    std::string file;  // the level file
    engine::Vec3 start{0, 0, 0};
};

// Every failure of one level; empty when it passes.
std::vector<std::string> ValidateLevel(const LevelToValidate& level);

struct LevelValidation {
    int levels = 0;  // levels checked
    std::vector<std::string> failures;
    bool Ok() const { return failures.empty(); }
};

// Every level of the records in `folder` (records/levels.json, <name>.json).
LevelValidation ValidateLevelFolder(const std::string& folder);

// The command: prints each failure and a summary line; 0 when every level passes, else 1.
int RunValidateLevels(const std::string& folder, std::FILE* out);

}  // namespace cellbreak
