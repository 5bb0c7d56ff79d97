#include "content/scenes/GameScenes.h"

#include "engine/core/Context.h"
#include "engine/core/Scenes.h"

namespace cellbreak {

void RegisterGameScenes(engine::Context& ctx) {
    ctx.scenes->Register("Splash", {});
    ctx.scenes->Register("MainMenu", {});
    ctx.scenes->Register("01", {});
}

void RegisterGameCommands(engine::Context&) {}

}  // namespace cellbreak
