/*
 * Connects scene names and command sets to the engine context. Each scene name is registered with
 * a callback that receives a context and passes it to that scene's builder, and each command set
 * receives the same registry and context.
 */
#include "content/scenes/GameScenes.h"

#include "content/scenes/GameCommands.h"
#include "content/scenes/GameplayScene.h"
#include "content/scenes/MainMenuScene.h"
#include "content/scenes/SceneSettings.h"
#include "content/scenes/SplashScene.h"
#include "engine/core/Commands.h"
#include "engine/core/Context.h"
#include "engine/core/Scenes.h"
#include "frontend/FrontendCommands.h"
#include "monetization/admob/AdMobCommands.h"
#include "monetization/applovin/ApplovinCommands.h"
#include "monetization/core/AdsManagerCommands.h"

namespace cellbreak {

void RegisterGameScenes(engine::Context& ctx, const SceneSettings& settings) {
    // The settings are captured by value because the one-argument overload passes a temporary,
    // which is gone once registration returns.
    ctx.scenes->Register("Splash", [settings](engine::Context& c) { BuildSplashScene(c, settings); });
    ctx.scenes->Register("MainMenu", [](engine::Context& c) { BuildMainMenuScene(c); });
    ctx.scenes->Register("01", [settings](engine::Context& c) { BuildGameplayScene(c, settings); });
}

void RegisterGameScenes(engine::Context& ctx) { RegisterGameScenes(ctx, SceneSettings{}); }

void RegisterGameCommands(engine::Context& ctx) {
    // The context's command registry must already exist, since it is dereferenced for each set.
    KalvorSdk::AdMob::RegisterAdMobCommands(*ctx.commands, ctx);
    KalvorSdk::AppLovin::RegisterApplovinCommands(*ctx.commands, ctx);
    RegisterGamemanagerCommands(*ctx.commands, ctx);
    RegisterFirebaseCommands(*ctx.commands, ctx);
    RegisterFrontendCommands(*ctx.commands, ctx);
    KalvorSdk::Monetization::RegisterAdsCommands(*ctx.commands, ctx);
}

}  // namespace cellbreak
