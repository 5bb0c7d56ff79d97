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
//   - the level can be won (a win notification or a winning door that can be reached);
//   - no camera whose sighting loses the level covers the player start, at any angle of its
//     sweep, with a clear line to it;
//   - no such camera seals the route: the route to each stop (below) may not cross ground the
//     camera sees at every angle of its sweep;
//   - every lock's time limit leaves what its screen needs at the least (a classic lock: the
//     pick's way to the last pin, five lifts and the opening; a keypad: a code typed and its
//     two-second opening), above the second at which its count-down already loses;
//   - the level's time limit leaves room for the route: running (4 units a second, faster than
//     the player runs) from the start to the nearest open door or guard in reach, and on from
//     there, until the level is won, plus the least time at each lock on the way.
// What it does not check: guards (their sight, hearing and blows, the time a take-down takes),
// the police car's cone, and cameras whose sighting does not lose the level; a camera whose
// sweep leaves gaps is never called sealing (a well-timed run gets past it), and a longer way
// around a camera that sees the whole of the shortest way is not searched for.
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
    float timeLimit = 0;     // the level's count-down, seconds; 0 leaves the route's time unchecked
    bool alarmLose = false;  // a camera's alarm may lose this level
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
