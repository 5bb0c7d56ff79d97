#pragma once
// The fifteen level records of scene "01" as plain values, and stand-in level content for any
// "Level/<name>" resource the level files have not registered: a floor, four walls and the
// level's kill counter with its target and win notification.

#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace engine {
class Context;
}

namespace cellbreak {

struct LevelRecordValues {
    std::string name;  // content resource "Level/" + name
    float timeLimit = 0;
    std::string objective;
    engine::Vec3 start{0, 0, 0};
    float startYaw = 0;  // degrees about the vertical
    bool alarmLose = false;
    engine::Vec3 mapMarkScale{1, 1, 1};
    int killTarget = 1;  // stand-in content only
};

inline constexpr int kLevelCount = 15;

// The records in level order (index = "SelectedLevel").
const std::vector<LevelRecordValues>& LevelRecords();
// Registers the stand-in content for every record whose resource is missing.
void RegisterStandInLevelContent(engine::Context& ctx);

}  // namespace cellbreak
