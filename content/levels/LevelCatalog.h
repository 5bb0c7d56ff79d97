#pragma once
// The fifteen levels: their records (content/levels/records/levels.json: content name, time
// limit, objective, start point, alarm flag, map mark scale) and their content files
// (content/levels/<name>.json), registered as the resources "Level/<name>" that the level
// manager instantiates.
//
// Scene "01" puts LevelCatalogRecords() into Gamemanager._levels (a start transform per
// record at `start`, turned `startYaw` degrees about the vertical) and calls
// RegisterLevelCatalog(ctx) once before the manager wakes.

#include "engine/core/Math.h"
#include "engine/data/LevelLoader.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class ComponentRegistry;
class Context;
}  // namespace engine

namespace cellbreak {

inline constexpr int kCatalogLevelCount = 15;

struct LevelRecordData {
    std::string name;  // content resource "Level/" + name, from the file <name>.json
    float timeLimit = 0;
    std::string objective;
    engine::Vec3 start{0, 0, 0};
    float startYaw = 0;  // degrees about the vertical
    bool alarmLose = false;
    engine::Vec3 mapMarkScale{1, 1, 1};
};

// content/levels in the source tree.
std::string DefaultLevelFolder();

// Reads `folder`/records/levels.json. False with every problem ("file: /levels/3/_timeLimit:
// expected ...") when the file is missing or malformed; `out` then holds nothing.
bool ReadLevelRecords(const std::string& folder, std::vector<LevelRecordData>& out,
                      std::vector<std::string>& errors);

// The records of the default folder in level order (index = "SelectedLevel"), read from the
// file on each call. Empty when the file cannot be read (the problems are in
// LevelCatalogErrors()).
std::vector<LevelRecordData> LevelCatalogRecords();
std::vector<std::string> LevelCatalogErrors();

// The component types level files may hold: the engine's, the level play's, the security
// components and PrefabValues.
std::shared_ptr<engine::ComponentRegistry> MakeLevelComponentRegistry();

// What the level files need registered first: the security prefabs ("Guard", "Door",
// "CCTV_Camera", "PoliceCar") and the guard's animator controller. Each is added only when
// missing, so calling this twice (or after the scene did) changes nothing.
void RegisterLevelPrerequisites(engine::Context& ctx);

// The content file of every record of `folder`, checked in full and registered as
// "Level/<name>". When any file fails, none is registered and the result names every problem.
engine::LevelLoadResult RegisterLevelCatalog(engine::Context& ctx, const std::string& folder);
engine::LevelLoadResult RegisterLevelCatalog(engine::Context& ctx);

}  // namespace cellbreak
