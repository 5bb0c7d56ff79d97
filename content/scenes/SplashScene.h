#pragma once
// Scene "Splash" (build index 0): the persistent monetization objects (remote config and
// analytics, the connectivity watch, both ad adapters with their units and start-up loads, the
// ad facade, attribution), the splash settings, the loading bar that opens the main menu, and the
// scene's ad driver.

namespace engine {
class Context;
}

namespace cellbreak {

struct SceneSettings;

void BuildSplashScene(engine::Context& ctx, const SceneSettings& settings);

}  // namespace cellbreak
