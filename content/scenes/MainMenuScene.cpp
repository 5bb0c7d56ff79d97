#include "content/scenes/MainMenuScene.h"

#include "content/scenes/SceneParts.h"
#include "engine/core/Context.h"
#include "engine/core/World.h"

namespace cellbreak {

void BuildMainMenuScene(engine::Context& ctx) {
    BuildCanvas(ctx, "MainMenu", 0);
    BuildAdDriver(ctx, nullptr);
}

}  // namespace cellbreak
