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

namespace cellbreak {

// A screen-space canvas root with the reference layout of 1920 x 1080.
engine::GameObject& BuildCanvas(engine::Context& ctx, const char* name, int sortingOrder);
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

// The scene's ad driver object "AdsHandler" (the newest driver takes over).
engine::GameObject& BuildAdDriver(engine::Context& ctx, engine::GameObject* parent);
// The facade's scene values: network pairs per placement and the loading overlay.
void ConfigureFacade(engine::GameObject& facadeObject);
// The splash's own objects: the run settings and the loading bar that opens the main menu.
void BuildSplashFront(engine::Context& ctx);

}  // namespace cellbreak
