#pragma once
// The front end's operations in the command registry the scenario runner and the console share:
// every public operation of the live MainMenuManager and LevelSelectionManager, by name
// ("MainMenuManager.FreeCoins", "LevelSelectionManager.UnlockLevel" [3]). Commands fail, without
// running, when no such screen is live.

namespace engine {
class Commands;
class Context;
}  // namespace engine

namespace cellbreak {

void RegisterFrontendCommands(engine::Commands& commands, engine::Context& ctx);

}  // namespace cellbreak
