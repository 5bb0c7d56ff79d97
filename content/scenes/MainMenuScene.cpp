/*
 * Assembles the menu scene in order: its interface, the ad-loading overlay, then an ad driver
 * without a parent.
 */
#include "content/scenes/MainMenuScene.h"

#include "content/scenes/SceneParts.h"
#include "engine/core/Context.h"
#include "engine/core/World.h"
#include "frontend/FrontendScenes.h"

namespace cellbreak {

void BuildMainMenuScene(engine::Context& ctx) {
    BuildMainMenuUi(ctx);
    BuildAdsLoadingOverlay(ctx);
    BuildAdDriver(ctx, nullptr);
}

}  // namespace cellbreak
