#pragma once
// The ad facade's and the scene ad driver's public operations as named commands for the
// scenario runner and the desktop console: "AdsManager.<operation>" and "AdsHandler.<operation>"
// with the operation's own arguments in order, enumerations as their integer values (AD_TYPE:
// 0 AdMob, 1 MAX, any other value no network). Callbacks that JSON cannot carry are absent,
// except the reward callbacks, which write a "reward" record to the trace. Queries return their
// answer. Each command reaches the live instance when it runs and fails with a reason while there
// is none.
//
// Overloads share one name and are told apart by their arguments: "AdsManager.LogEvent" takes
// (eventName), "AdsManager.Check_Rewarded_Available" () or (adType), "AdsManager.Show_AppOpen"
// () for the request of game code or (adType) for one network.

namespace engine {
class Commands;
class Context;
}  // namespace engine

namespace KalvorSdk::Monetization {

void RegisterAdsCommands(engine::Commands& commands, engine::Context& ctx);

}  // namespace KalvorSdk::Monetization
