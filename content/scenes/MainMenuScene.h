#pragma once
// Scene "MainMenu" (build index 1): the menu with its new layout, level selection with fifteen
// buttons, the level-loading bar, daily rewards, the wheels and the slider, the ad-loading
// overlay, the coin labels and the scene's ad driver.

namespace engine {
class Context;
}

namespace cellbreak {

void BuildMainMenuScene(engine::Context& ctx);

}  // namespace cellbreak
