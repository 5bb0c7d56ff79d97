#include "engine/data/EngineComponents.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/PhysicsComponents.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshShape.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenRotation.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"

namespace engine {

namespace {

void ReadTweener(UITweener& t, FieldReader& r) {
    r.ReadEnum("style", t.style,
               {{"Once", UITweener::Style::Once},
                {"Loop", UITweener::Style::Loop},
                {"PingPong", UITweener::Style::PingPong}});
    r.ReadEnum("method", t.method,
               {{"Linear", UITweener::Method::Linear},
                {"EaseIn", UITweener::Method::EaseIn},
                {"EaseOut", UITweener::Method::EaseOut},
                {"EaseInOut", UITweener::Method::EaseInOut}});
    r.Read("duration", t.duration);
    r.Read("delay", t.delay);
    r.Read("ignoreTimeScale", t.ignoreTimeScale);
    r.ReadEvent("onFinished", t.onFinished);
}

void RegisterUi(ComponentRegistry& reg) {
    reg.Register<Canvas>("Canvas", [](Canvas& c, FieldReader& r) {
        r.ReadEnum("renderMode", c.renderMode,
                   {{"ScreenSpaceOverlay", Canvas::RenderMode::ScreenSpaceOverlay},
                    {"ScreenSpaceCamera", Canvas::RenderMode::ScreenSpaceCamera},
                    {"WorldSpace", Canvas::RenderMode::WorldSpace}});
        r.Read("sortingOrder", c.sortingOrder);
        r.Read("referenceWidth", c.referenceWidth);
        r.Read("referenceHeight", c.referenceHeight);
    });
    reg.Register<RectTransform>("RectTransform", [](RectTransform& c, FieldReader& r) {
        r.Read("anchoredPosition", c.anchoredPosition);
        r.Read("sizeDelta", c.sizeDelta);
        r.Read("anchorMin", c.anchorMin);
        r.Read("anchorMax", c.anchorMax);
        r.Read("pivot", c.pivot);
    });
    reg.Register<Text>("Text", [](Text& c, FieldReader& r) {
        r.Read("text", c.text);
        r.Read("fontSize", c.fontSize);
        r.Read("color", c.color);
        r.ReadEnum("alignment", c.alignment,
                   {{"UpperLeft", Text::Alignment::UpperLeft},
                    {"UpperCenter", Text::Alignment::UpperCenter},
                    {"UpperRight", Text::Alignment::UpperRight},
                    {"MiddleLeft", Text::Alignment::MiddleLeft},
                    {"MiddleCenter", Text::Alignment::MiddleCenter},
                    {"MiddleRight", Text::Alignment::MiddleRight},
                    {"LowerLeft", Text::Alignment::LowerLeft},
                    {"LowerCenter", Text::Alignment::LowerCenter},
                    {"LowerRight", Text::Alignment::LowerRight}});
        r.Read("raycastTarget", c.raycastTarget);
    });
    reg.Register<Image>("Image", [](Image& c, FieldReader& r) {
        r.Read("color", c.color);
        r.Read("sprite", c.sprite);
        r.ReadEnum("imageType", c.type,
                   {{"Simple", Image::Type::Simple},
                    {"Sliced", Image::Type::Sliced},
                    {"Tiled", Image::Type::Tiled},
                    {"Filled", Image::Type::Filled}});
        r.ReadEnum("fillMethod", c.fillMethod,
                   {{"Horizontal", Image::FillMethod::Horizontal},
                    {"Vertical", Image::FillMethod::Vertical},
                    {"Radial90", Image::FillMethod::Radial90},
                    {"Radial180", Image::FillMethod::Radial180},
                    {"Radial360", Image::FillMethod::Radial360}});
        c.SetFillAmount(r.Get("fillAmount", c.FillAmount()));
        r.Read("raycastTarget", c.raycastTarget);
    });
    reg.Register<Button>("Button", [](Button& c, FieldReader& r) {
        r.Read("interactable", c.interactable);
        r.Read("normalColor", c.colors.normalColor);
        r.Read("highlightedColor", c.colors.highlightedColor);
        r.Read("pressedColor", c.colors.pressedColor);
        r.Read("disabledColor", c.colors.disabledColor);
        r.Read("colorMultiplier", c.colors.colorMultiplier);
        r.Read("targetGraphic", c.targetGraphic);
        r.ReadEvent("onClick", c.onClick);
    });
    reg.Register<Slider>("Slider", [](Slider& c, FieldReader& r) {
        r.Read("interactable", c.interactable);
        r.Read("wholeNumbers", c.wholeNumbers);
        // Bounds before the value, so the value is clamped to the file's range.
        c.SetMinValue(r.Get("minValue", c.MinValue()));
        c.SetMaxValue(r.Get("maxValue", c.MaxValue()));
        c.SetValueWithoutNotify(r.Get("value", c.Value()));
    });
    reg.Register<Toggle>("Toggle", [](Toggle& c, FieldReader& r) {
        r.Read("interactable", c.interactable);
        c.SetIsOnWithoutNotify(r.Get("isOn", c.IsOn()));
    });
    reg.Register<UILabel>("UILabel", [](UILabel& c, FieldReader& r) {
        r.Read("text", c.text);
        r.Read("color", c.color);
        r.Read("fontSize", c.fontSize);
        r.Read("width", c.width);
        r.Read("height", c.height);
    });
    reg.Register<UISprite>("UISprite", [](UISprite& c, FieldReader& r) {
        r.Read("spriteName", c.spriteName);
        r.Read("color", c.color);
        r.Read("width", c.width);
        r.Read("height", c.height);
        c.SetFillAmount(r.Get("fillAmount", c.FillAmount()));
    });
    reg.Register<UIButton>("UIButton", [](UIButton& c, FieldReader& r) {
        r.Read("defaultColor", c.defaultColor);
        r.Read("hover", c.hover);
        r.Read("pressedColor", c.pressedColor);
        r.Read("disabledColor", c.disabledColor);
        r.Read("isEnabled", c.isEnabled);
        r.ReadEvent("onClick", c.onClick);
    });
    reg.Register<TweenPosition>("TweenPosition", [](TweenPosition& c, FieldReader& r) {
        ReadTweener(c, r);
        r.Read("from", c.from);
        r.Read("to", c.to);
        r.Read("worldSpace", c.worldSpace);
    });
    reg.Register<TweenRotation>("TweenRotation", [](TweenRotation& c, FieldReader& r) {
        ReadTweener(c, r);
        r.Read("from", c.from);
        r.Read("to", c.to);
        r.Read("quaternionLerp", c.quaternionLerp);
    });
    // Tween and button operations that file events may call.
    reg.RegisterAction<UITweener>("PlayForward", [](UITweener& t) { t.PlayForward(); });
    reg.RegisterAction<UITweener>("PlayReverse", [](UITweener& t) { t.PlayReverse(); });
    reg.RegisterAction<UITweener>("ResetToBeginning", [](UITweener& t) { t.ResetToBeginning(); });
}

void RegisterRender(ComponentRegistry& reg) {
    reg.Register<Camera>("Camera", [](Camera& c, FieldReader& r) {
        r.Read("fieldOfView", c.fieldOfView);
        r.Read("nearClipPlane", c.nearClipPlane);
        r.Read("farClipPlane", c.farClipPlane);
        r.Read("cullingMask", c.cullingMask);
        r.Read("backgroundColor", c.backgroundColor);
        r.Read("depth", c.depth);
    });
    reg.Register<Light>("Light", [](Light& c, FieldReader& r) {
        r.ReadEnum("lightType", c.type,
                   {{"Spot", Light::Type::Spot},
                    {"Directional", Light::Type::Directional},
                    {"Point", Light::Type::Point}});
        r.Read("intensity", c.intensity);
        r.Read("color", c.color);
        r.Read("range", c.range);
        r.Read("spotAngle", c.spotAngle);
    });
    reg.Register<ParticleSystem>("ParticleSystem", [](ParticleSystem& c, FieldReader& r) {
        r.Read("duration", c.duration);
        r.Read("loop", c.loop);
        r.Read("playOnAwake", c.playOnAwake);
        r.Read("startColor", c.startColor);
        r.Read("startSize", c.startSize);
    });
    reg.Register<LineRenderer>("LineRenderer", [](LineRenderer& c, FieldReader& r) {
        r.Read("useWorldSpace", c.useWorldSpace);
        r.Read("startWidth", c.startWidth);
        r.Read("endWidth", c.endWidth);
        r.Read("startColor", c.startColor);
        r.Read("endColor", c.endColor);
        if (r.Has("positions")) c.SetPositions(r.Get("positions", c.Positions()));
    });
    reg.Register<SpriteRenderer>("SpriteRenderer", [](SpriteRenderer& c, FieldReader& r) {
        r.Read("sprite", c.sprite);
        r.Read("color", c.color);
        r.Read("size", c.size);
        r.Read("flipX", c.flipX);
        r.Read("flipY", c.flipY);
        r.Read("sortingOrder", c.sortingOrder);
    });
    reg.Register<MeshShape>("MeshShape", [](MeshShape& c, FieldReader& r) {
        r.ReadEnum("shape", c.shape,
                   {{"Box", MeshShape::Shape::Box},
                    {"Capsule", MeshShape::Shape::Capsule},
                    {"Cone", MeshShape::Shape::Cone},
                    {"Sphere", MeshShape::Shape::Sphere},
                    {"Cylinder", MeshShape::Shape::Cylinder},
                    {"Plane", MeshShape::Shape::Plane}});
        r.Read("size", c.size);
        r.Read("center", c.center);
        r.Read("color", c.color);
    });
    reg.RegisterAction<ParticleSystem>("Play", [](ParticleSystem& p) { p.Play(); });
    reg.RegisterAction<ParticleSystem>("Stop", [](ParticleSystem& p) { p.Stop(); });
}

void RegisterAudioAndAnimation(ComponentRegistry& reg) {
    // Clip names that fields hold as text (kind "clip"); AudioClip* fields resolve directly.
    reg.RegisterNameKind("clip", [](Context& ctx, const std::string& name) {
        return ctx.audio && ctx.audio->Clips().Has(name);
    });
    reg.Register<AudioSource>("AudioSource", [](AudioSource& c, FieldReader& r) {
        r.Read("clip", c.clip);
        r.Read("volume", c.volume);
        r.Read("pitch", c.pitch);
        r.Read("loop", c.loop);
        r.Read("playOnAwake", c.playOnAwake);
        r.Read("mute", c.mute);
        r.Read("ignoreListenerPause", c.ignoreListenerPause);
        r.Read("spatialBlend", c.spatialBlend);
        r.Read("minDistance", c.minDistance);
        r.Read("maxDistance", c.maxDistance);
    });
    reg.RegisterAction<AudioSource>("Play", [](AudioSource& s) { s.Play(); });
    reg.RegisterAction<AudioSource>("Stop", [](AudioSource& s) { s.Stop(); });
    reg.Register<Animator>("Animator", [](Animator& c, FieldReader& r) {
        r.Read("controller", c.controller);
        r.Read("speed", c.speed);
        r.ReadEnum(
            "updateMode", c.updateMode,
            {{"Normal", AnimatorUpdateMode::Normal}, {"UnscaledTime", AnimatorUpdateMode::UnscaledTime}});
        r.Read("keepStateOnDisable", c.keepStateOnDisable);
    });
}

}  // namespace

void RegisterEngineComponents(ComponentRegistry& registry) {
    RegisterUi(registry);
    RegisterRender(registry);
    RegisterAudioAndAnimation(registry);
    RegisterPhysicsComponents(registry);
}

}  // namespace engine
