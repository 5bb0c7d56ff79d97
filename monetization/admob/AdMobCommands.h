#pragma once
// The AdMob manager's public operations as named commands for the scenario runner and the
// desktop console: "AdManager.<operation>" with the operation's own arguments in order
// (adIndex, reload, ...), enumerations as their integer values. Callbacks that JSON cannot
// carry are absent, except the reward callbacks, which write a "reward" record to the trace.
// Each command reaches the live manager when it runs and fails with a reason while there is none.

namespace engine {
class Commands;
class Context;
}  // namespace engine

namespace KalvorSdk::AdMob {

void RegisterAdMobCommands(engine::Commands& commands, engine::Context& ctx);

}  // namespace KalvorSdk::AdMob
