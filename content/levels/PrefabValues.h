#pragma once
// Scene values for the inside of a prefab instance. Level files place ready-made guards,
// doors, cameras and police cars by prefab, then give each instance its own route, lock type
// or guard list: this component, listed on the instance, reads "values" into the component of
// type "component" on the instance's object at "object" (a path of names inside the instance;
// the instance itself when absent), with that type's own read function, so every field is
// checked as strictly as on a plain object. "active" switches that object on or off.
//
//   {"name": "Guard 2", "prefab": "Guard", "position": [4, 0, 6], "components": [
//     {"type": "PrefabValues", "component": "Enemy",
//      "values": {"_enemyMovementType": "Idle", "_fellowsToAlert": ["#g1"]}},
//     {"type": "PrefabValues", "object": "Danda", "active": false}]}
//
// The values are applied while the level is built, before any component of it awakes.

#include "engine/core/Component.h"

#include <string>

namespace engine {
class ComponentRegistry;
}

namespace cellbreak {

class PrefabValues : public engine::Component {
public:
    // Scene values, kept for tools that inspect a built level.
    std::string object;     // path inside the instance; empty for the instance itself
    std::string component;  // registered type name; empty when only "active" is set
};

// Registers "PrefabValues" with a registry that already holds the types it may target.
void RegisterPrefabValues(engine::ComponentRegistry& registry);

}  // namespace cellbreak
