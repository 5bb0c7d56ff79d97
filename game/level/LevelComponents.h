#pragma once
// Registers the level-play components with a component registry, so level and scene files can
// hold them: "EnemyManager" (in every level's content) and "Gamemanager" (the gameplay scene),
// with their scene values under the members' names, and the manager's buttons as actions
// ("OnPause", "OnNext", "SkipLevel", ...) for click listeners.

namespace engine {
class ComponentRegistry;
}

void RegisterLevelComponents(engine::ComponentRegistry& registry);
