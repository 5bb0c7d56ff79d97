#include "content/scenes/GameScenes.h"

#include "engine/core/Commands.h"
#include "engine/core/Context.h"
#include "engine/core/Scenes.h"
#include "monetization/admob/AdMobCommands.h"
#include "monetization/applovin/ApplovinCommands.h"

namespace cellbreak {

void RegisterGameScenes(engine::Context& ctx) {
    ctx.scenes->Register("Splash", {});
    ctx.scenes->Register("MainMenu", {});
    ctx.scenes->Register("01", {});
}

void RegisterGameCommands(engine::Context& ctx) {
    KalvorSdk::AdMob::RegisterAdMobCommands(*ctx.commands, ctx);
    KalvorSdk::AppLovin::RegisterApplovinCommands(*ctx.commands, ctx);
}

}  // namespace cellbreak
