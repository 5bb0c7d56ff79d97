#include "content/scenes/SceneParts.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "monetization/core/AdsHandler.h"

namespace cellbreak {

namespace {

engine::RectTransform& Rect(engine::GameObject& object, engine::Vec2 position, engine::Vec2 size) {
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return rect;
}

}  // namespace

engine::GameObject& BuildCanvas(engine::Context& ctx, const char* name, int sortingOrder) {
    auto& object = ctx.world->CreateGameObject(name);
    auto& canvas = object.AddComponent<engine::Canvas>();
    canvas.sortingOrder = sortingOrder;
    Rect(object, {0, 0}, {canvas.referenceWidth, canvas.referenceHeight});
    return object;
}

engine::GameObject& BuildPanel(engine::Context& ctx, const char* name, engine::GameObject* parent,
                               engine::Vec2 position, engine::Vec2 size) {
    auto& object = ctx.world->CreateGameObject(name, parent);
    Rect(object, position, size);
    return object;
}

engine::Text& BuildLabel(engine::Context& ctx, const char* name, engine::GameObject* parent,
                         const std::string& text, engine::Vec2 position, engine::Vec2 size) {
    auto& object = BuildPanel(ctx, name, parent, position, size);
    auto& label = object.AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = 36;
    label.color = {1, 1, 1, 1};
    label.alignment = engine::Text::Alignment::MiddleCenter;
    label.raycastTarget = false;  // labels never swallow a press meant for a button beneath
    return label;
}

engine::Button& BuildButton(engine::Context& ctx, const char* name, engine::GameObject* parent,
                            const std::string& caption, std::function<void()> onClick, engine::Vec2 position,
                            engine::Vec2 size) {
    auto& object = BuildPanel(ctx, name, parent, position, size);
    auto& image = object.AddComponent<engine::Image>();
    image.color = {0.16f, 0.18f, 0.22f, 0.92f};
    auto& button = object.AddComponent<engine::Button>();
    button.targetGraphic = &image;
    if (onClick) button.onClick.AddListener(std::move(onClick));
    BuildLabel(ctx, "Text", &object, caption, {0, 0}, size);
    return button;
}

engine::GameObject& BuildAdDriver(engine::Context& ctx, engine::GameObject* parent) {
    auto& object = ctx.world->CreateGameObject("AdsHandler", parent);
    object.AddComponent<KalvorSdk::AdsHandler>();
    return object;
}

void ConfigureFacade(engine::GameObject&) {}

void BuildSplashFront(engine::Context&) {}

}  // namespace cellbreak
