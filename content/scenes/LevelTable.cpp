/*
 * Derives the level records from their index and offers them in two ways: as a table to read, and
 * as the source of simple level content for resources that have none. The table is built on first
 * use and stays fixed for the rest of the run. The registered builders rely on this, because they
 * keep references to its records instead of copies.
 */
#include "content/scenes/LevelTable.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "game/level/EnemyManager.h"

namespace cellbreak {

namespace {

// Time limits grow with the levels, from a minute and a half for the first guard to almost four
// minutes for the final gate; from level 7 on a camera whose lose flag is set ends the level.
// The map mark shrinks as the maps grow.
std::vector<LevelRecordValues> MakeRecords() {
    // Needs one text per level: a missing entry would be a null pointer, which must not be
    // assigned to the record's string.
    const char* objectives[kLevelCount] = {
        "Sneak up behind the guard and take him down.",
        "Take down both guards of the cell block.",
        "Pick the lock of the yard door and take down the guards.",
        "Crack the keypad of the laundry and deal with the guards.",
        "Grab the bat and clear the workshop of guards.",
        "Stay out of the cameras and take down the guards.",
        "The cameras are watching: one sighting and the break-out fails.",
        "Avoid the police car and take down the patrol.",
        "Open the doors one by one: every guard down opens the next.",
        "Cross the canteen without being seen and take down the guards.",
        "Get through both locks before time runs out.",
        "Slip past the police car and the cameras.",
        "Take down the guard captain and his escort.",
        "Clear the watch towers before the alarm sounds.",
        "The final gate: take down every guard and escape.",
    };
    std::vector<LevelRecordValues> records;
    for (int i = 0; i < kLevelCount; ++i) {
        LevelRecordValues r;
        // The padding keeps two digits: index 8 gives "L09" and index 9 gives "L10".
        r.name = (i < 9 ? "L0" : "L") + std::to_string(i + 1);
        // Index 0 gives 90 seconds and index 14 gives 230.
        r.timeLimit = 90.0f + 10.0f * static_cast<float>(i);
        r.objective = objectives[i];
        r.start = {0, 0, -8};
        r.startYaw = 0;
        r.alarmLose = i >= 6;
        // Falls from 1.0 at index 0 to 0.58 at index 14, so it stays positive for the whole table.
        const float mark = 1.0f - 0.03f * static_cast<float>(i);
        r.mapMarkScale = {mark, mark, mark};
        // Integer division raises the target every three levels: indices 0 to 2 give 1, 3 to 5
        // give 2, and 12 to 14 give 5.
        r.killTarget = 1 + i / 3;
        records.push_back(std::move(r));
    }
    return records;
}

void BuildStandIn(engine::Context& ctx, engine::GameObject& root, const LevelRecordValues& record) {
    engine::World& world = *ctx.world;
    // Positions are relative to the level root; a null tag leaves the object's tag as created.
    auto box = [&](const char* name, engine::Vec3 position, engine::Vec3 size, const char* tag) {
        auto& object = world.CreateGameObject(name, &root);
        object.GetTransform().SetLocalPosition(position);
        object.AddComponent<engine::BoxCollider>().size = size;
        if (tag) object.SetTag(tag);
    };
    // A floor one unit thick, centred at -0.5, has its top at height 0, where the start points
    // lie. The walls are 3 high and centred at 1.5, so they stand on it, and the start at z = -8
    // falls inside the south wall at -12.
    box("Floor", {0, -0.5f, 0}, {24, 1, 24}, "Ground");
    box("WallNorth", {0, 1.5f, 12}, {24, 3, 0.5f}, nullptr);
    box("WallSouth", {0, 1.5f, -12}, {24, 3, 0.5f}, nullptr);
    box("WallEast", {12, 1.5f, 0}, {0.5f, 3, 24}, nullptr);
    box("WallWest", {-12, 1.5f, 0}, {0.5f, 3, 24}, nullptr);

    auto& counter = world.CreateGameObject("EnemyManager", &root).AddComponent<EnemyManager>();
    counter._enemiesToKill = record.killTarget;
    counter._displayNotification = true;
    counter._sendWinMessage = true;
    counter._notificationMessage = "The guards are down. Run for the exit!";
}

}  // namespace

const std::vector<LevelRecordValues>& LevelRecords() {
    // Later calls return this same vector, so references to its records stay valid.
    static const std::vector<LevelRecordValues> records = MakeRecords();
    return records;
}

void RegisterStandInLevelContent(engine::Context& ctx) {
    for (const auto& record : LevelRecords()) {
        const std::string resource = "Level/" + record.name;
        // Content registered earlier is kept, so level files have to register before this call to
        // take precedence. It also makes a repeated call add nothing.
        if (ctx.resources->Has(resource)) continue;
        // The reference capture outlives the loop because it refers to an element of the static
        // table, not to a local copy.
        ctx.resources->Register(resource, [&record](engine::Context& c, engine::GameObject& root) {
            BuildStandIn(c, root, record);
        });
    }
}

}  // namespace cellbreak
