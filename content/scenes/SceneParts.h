#pragma once
// Pieces the three scenes share: UI objects (canvases, panels, labels, buttons with their
// listeners), the scene ad driver, the facade's scene values and the splash's front end.

#include "engine/core/Math.h"

#include <functional>
#include <string>

namespace engine {
class Button;
class Context;
class GameObject;
class Text;
}  // namespace engine

namespace KalvorSdk::AdMob {
class AdManager;
}
namespace KalvorSdk::AppLovin {
class ApplovinManager;
}

namespace cellbreak {

// A screen-space canvas root with the reference layout of 1920 x 1080.
engine::GameObject& BuildCanvas(engine::Context& ctx, const char* name, int sortingOrder,
                                engine::GameObject* parent = nullptr);
// A UI rectangle child at `position` (canvas units from the parent's centre) of `size`.
engine::GameObject& BuildPanel(engine::Context& ctx, const char* name, engine::GameObject* parent,
                               engine::Vec2 position = {0, 0}, engine::Vec2 size = {1920, 1080});
// A label child; the text object is named `name`.
engine::Text& BuildLabel(engine::Context& ctx, const char* name, engine::GameObject* parent,
                         const std::string& text, engine::Vec2 position = {0, 0},
                         engine::Vec2 size = {600, 80});
// A button child with a caption (child "Text") that runs `onClick` when pressed.
engine::Button& BuildButton(engine::Context& ctx, const char* name, engine::GameObject* parent,
                            const std::string& caption, std::function<void()> onClick,
                            engine::Vec2 position = {0, 0}, engine::Vec2 size = {320, 110});

// A button in the menus' look: its colour and its caption's size.
engine::Button& StyleButton(engine::Button& button, const engine::Color& color, int fontSize = 44);
// A level dialog in the menus' look: the object `name` is a shade over the whole screen (which
// lets presses through) holding the window "Panel" of `size` (which takes the presses it
// covers, so nothing beneath it is pressed) with its title bar "TitleBar" and the title label
// "Title" (none when `title` is empty). The dialog's own controls go under the object, placed
// from the screen's centre as the panel is. Built inactive.
engine::GameObject& BuildDialog(engine::Context& ctx, const char* name, engine::GameObject* parent,
                                const std::string& title, engine::Vec2 size = {1100, 760});

// The scene's ad driver object "AdsHandler" (the newest driver takes over).
engine::GameObject& BuildAdDriver(engine::Context& ctx, engine::GameObject* parent);
// The facade's scene values: network pairs per placement and, as a child that persists with it,
// the overlay shown before the gameplay interstitial.
void ConfigureFacade(engine::Context& ctx, engine::GameObject& facadeObject);
// The ad-loading overlay "AdsLoading" of a scene (no-rewarded notice, wait spinner, no-internet
// panel with its settings buttons), hidden until an ad event shows it.
engine::GameObject& BuildAdsLoadingOverlay(engine::Context& ctx);
// Binds the adapters' "no ad" and instant-load events to the ad-loading overlay of whichever
// scene is up when they fire.
void BindAdEventsToOverlay(engine::Context& ctx, KalvorSdk::AdMob::AdManager& admob,
                           KalvorSdk::AppLovin::ApplovinManager& max);

}  // namespace cellbreak
