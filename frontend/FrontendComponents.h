#pragma once
// Registers the front-end components with a component registry, so scene and level files can hold
// them under their own names ("ImageFiller", "MainMenuManager", "CountdownTimer", ... and the
// widgets "ScrollSnap", "PickerWheel", "DailyRewards", "DailyRewardsInterface", "DailyRewardDay"),
// with their scene values under the members' names and their buttons as actions ("FreeCoins",
// "MISSout", "GrantReward", ...) for click listeners.

namespace engine {
class ComponentRegistry;
}

namespace cellbreak {

void RegisterFrontendComponents(engine::ComponentRegistry& registry);

}  // namespace cellbreak
