/*
 * Supplies a small walled arena as a fallback level resource. Registration only stores a builder
 * under the level's resource name; the objects are made later, under the root that the builder is
 * given.
 */
#include "content/scenes/StandInLevel.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "game/level/EnemyManager.h"

namespace cellbreak {

namespace {

void BuildStandIn(engine::Context& ctx, engine::GameObject& root) {
    engine::World& world = *ctx.world;
    auto box = [&](const char* name, engine::Vec3 position, engine::Vec3 size, const char* tag) {
        auto& object = world.CreateGameObject(name, &root);
        object.GetTransform().SetLocalPosition(position);
        object.AddComponent<engine::BoxCollider>().size = size;
        if (tag) object.SetTag(tag);
    };
    // The floor is 1 thick and centred at -0.5, so its top lies at height 0. The walls, 3 high and
    // centred at 1.5, stand on it along the edges at 12 and -12.
    box("Floor", {0, -0.5f, 0}, {24, 1, 24}, "Ground");
    box("WallNorth", {0, 1.5f, 12}, {24, 3, 0.5f}, nullptr);
    box("WallSouth", {0, 1.5f, -12}, {24, 3, 0.5f}, nullptr);
    box("WallEast", {12, 1.5f, 0}, {0.5f, 3, 24}, nullptr);
    box("WallWest", {-12, 1.5f, 0}, {0.5f, 3, 24}, nullptr);

    auto& counter = world.CreateGameObject("EnemyManager", &root).AddComponent<EnemyManager>();
    counter._enemiesToKill = 1;
    counter._displayNotification = true;
    counter._sendWinMessage = true;
    counter._notificationMessage = "The guards are down. Run for the exit!";
}

}  // namespace

void RegisterStandInLevel(engine::Context& ctx, const std::string& name) {
    const std::string resource = "Level/" + name;
    // Content already registered wins, and a repeated call changes nothing.
    if (ctx.resources->Has(resource)) return;
    ctx.resources->Register(resource,
                            [](engine::Context& c, engine::GameObject& root) { BuildStandIn(c, root); });
}

}  // namespace cellbreak
