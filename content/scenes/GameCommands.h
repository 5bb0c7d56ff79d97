#pragma once
// The game's own operations as named commands for the scenario runner and the desktop console:
// "Gamemanager.<operation>", "EnemyManager.<operation>", "Enemy.<operation>" (a guard by its
// object name) and "FirebaseManager.<operation>", with the operation's arguments in order and enumerations as
// their integer values. Each command reaches the live instance when it runs and fails with a reason while
// there is none. Queries return their answer as the command's value.

namespace engine {
class Commands;
class Context;
}  // namespace engine

namespace cellbreak {

void RegisterGamemanagerCommands(engine::Commands& commands, engine::Context& ctx);
void RegisterFirebaseCommands(engine::Commands& commands, engine::Context& ctx);

}  // namespace cellbreak
