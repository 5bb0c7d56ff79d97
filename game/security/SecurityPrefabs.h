#pragma once
// Ready-made security objects with fair scene values: the two lock screens of scene "01" and
// the prefabs level files place ("Guard", "CCTV_Camera", "PoliceCar", "Door").

namespace engine {
class Context;
class GameObject;
}  // namespace engine

class ClassLockPicking;
class DigitalLock;

// Clip names the security objects play; registered in the audio library when missing.
namespace securityclips {
inline constexpr const char* kLockButtonClick = "LockButtonClick";
inline constexpr const char* kAccessGranted = "AccessGranted";
inline constexpr const char* kAccessDenied = "AccessDenied";
inline constexpr const char* kPinSet[2] = {"PinSet1", "PinSet2"};
inline constexpr const char* kDoorOpen = "LockDoorOpen";
}  // namespace securityclips

// The classic lock screen "ClassicLock": a tap area "Container" (button), the sliding "Pick"
// with its "Tip", five "Pin0".."Pin4", "LockBody", "Cylinder" (its turn ends in disable())
// and the "CountDown" label. Built inactive; a door's init shows it.
ClassLockPicking& BuildClassicLockScreen(engine::Context& ctx, engine::GameObject* parent);

// The keypad screen "DigitalLock": "PasswordField", "Tries", "Time", "Combination0".."2"
// labels, and the buttons "Keypad/0".."Keypad/9", "Keypad/BackSpace", "Keypad/Return".
// Built inactive; a door's init shows it.
DigitalLock& BuildDigitalLockScreen(engine::Context& ctx, engine::GameObject* parent);
