#pragma once
// Two scenes of the desktop's own, for checking the renderer and taking pictures without the
// game's scenes: "DesktopShowcase" (a walled yard with the player, guards and their cones, a
// camera cone, props, an alarm light and a HUD) and "DesktopShowcaseAds" (the same with a
// banner, an MREC and a rewarded ad on screen), and "DesktopLevel" (the content file of the
// selected level, seen from above), "DesktopClassicLock" and "DesktopDigitalLock" (a lock
// screen open on its own). Started with --scene.

namespace engine {
class Context;
}

namespace cellbreak::desktop {

void RegisterShowcaseScenes(engine::Context& ctx);

}  // namespace cellbreak::desktop
