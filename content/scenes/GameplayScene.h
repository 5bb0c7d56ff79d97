#pragma once
// Scene "01" (build index 2): the level manager with its fifteen level records, the heads-up
// display and on-screen controls, the five dialogs with their buttons and reward prompts, both
// lock screens, the player with the camera rig, the alarm light and sounds, and the scene's ad
// driver. Object paths the scenarios press, from the root "Canvas":
//
//   ObjectiveDialog/OKButton, NotificationDialog/OKButton,
//   GameplayButtons/PauseButton, PauseDialog/ResumeButton, PauseDialog/RestartButton,
//   PauseDialog/MainMenuButton, WinDialog/NextButton, WinDialog/MainMenuButton,
//   WinDialog/RestartButton, WinDialog/CoinsRewardButton, LoseDialog/RestartButton,
//   LoseDialog/MainMenuButton, LoseDialog/SkipButton, LoseDialog/CoinsRewardButton.

namespace engine {
class Context;
}

namespace cellbreak {

struct SceneSettings;

void BuildGameplayScene(engine::Context& ctx, const SceneSettings& settings);

}  // namespace cellbreak
