#pragma once
// The game's scenes in build order ("Splash" 0, "MainMenu" 1, "01" 2) and the commands of
// their live instances.

namespace engine {
class Context;
}

namespace cellbreak {

struct SceneSettings;

// Registers the three scenes; the settings are copied into their builders.
void RegisterGameScenes(engine::Context& ctx, const SceneSettings& settings);
// The same with the default settings.
void RegisterGameScenes(engine::Context& ctx);
void RegisterGameCommands(engine::Context& ctx);

}  // namespace cellbreak
