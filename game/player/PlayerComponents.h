#pragma once
// Registration of the player's components, state hooks and animator controllers, so level and
// prefab files can hold them.
//
// Components are registered under their class names with their scene values under the members'
// names ("InputHandler": "_currentInputMode", "_fovValuesHandler": [{"_yLimits", "_zlimits"}],
// ...), enumerations by name or number. Actions for click listeners: "takeingDownEnemy"
// (InputHandler), "stickPressed" / "stickReleased" (Joystick), "OnPressField" /
// "OnTouchRelease" (TouchField), "handleWeapons" (HandleAnimations).

#include <string>

namespace engine {
class AnimationSystem;
class ComponentRegistry;
}  // namespace engine

void RegisterPlayerComponents(engine::ComponentRegistry& registry);

// The animator state hooks the player's controllers name: "ReloadingStatus" and
// "AnimatorStateSoundManager" (params {"_localAudioClip": clip name}).
void RegisterPlayerAnimatorHooks(engine::AnimationSystem& animation);

// Registers the hooks, then loads the controllers "Player" and "Pistol" from `folder`
// (Player.json, Pistol.json). False with the file, the place and the reason in `error`.
bool LoadPlayerAnimatorControllers(engine::AnimationSystem& animation, const std::string& folder,
                                   std::string& error);
