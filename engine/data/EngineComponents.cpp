/*
 * Fills a registry with the engine's built-in component types, pairing file keys with members or
 * with getter and setter pairs. Each type gets a FieldTable that is handed to Register, which
 * keeps it for reading files and takes the key list and schema from it. Beside the types go the
 * actions that file events may call by name and the check for audio clip names. No file is read
 * and no component is created here: the tables and lambdas run later, when a level or prefab is
 * checked or built.
 */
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

// Fields common to the tweens, kept in one table so that TweenPosition and TweenRotation accept
// the same keys. UITweener itself is not registered as a type here, so a file cannot name it as a
// component; it can only name a concrete tween.
FieldTable<UITweener> TweenerFields() {
    using Self = UITweener;
    return FieldTable<Self>()
        .Enum(CB_FIELD(style), {{"Once", UITweener::Style::Once},
                                {"Loop", UITweener::Style::Loop},
                                {"PingPong", UITweener::Style::PingPong}})
        .Enum(CB_FIELD(method), {{"Linear", UITweener::Method::Linear},
                                 {"EaseIn", UITweener::Method::EaseIn},
                                 {"EaseOut", UITweener::Method::EaseOut},
                                 {"EaseInOut", UITweener::Method::EaseInOut}})
            CB_FIELDS(duration, delay, ignoreTimeScale)
        .Event(CB_FIELD(onFinished));
}

// The braces give each type its own scope, so the alias Self can be declared again for the next
// one. The tween actions at the end are registered on UITweener and matched by dynamic_cast, so
// one registration serves whatever derives from it. When a target lists two tweens, one listener
// drives only the first, because FieldReader::ReadEvent stops at the first component that accepts
// the call.
void RegisterUi(ComponentRegistry& reg) {
    {
        using Self = Canvas;
        // An Enum entry pairs the text used in the file with the C++ enumerator. The texts are
        // part of the file format: an enumerator can be renamed freely as long as its text stays,
        // while changing a text breaks level files that use it.
        reg.Register<Self>(
            "Canvas", FieldTable<Self>().Enum(CB_FIELD(renderMode),
                                              {{"ScreenSpaceOverlay", Canvas::RenderMode::ScreenSpaceOverlay},
                                               {"ScreenSpaceCamera", Canvas::RenderMode::ScreenSpaceCamera},
                                               {"WorldSpace", Canvas::RenderMode::WorldSpace}})
                          CB_FIELDS(sortingOrder, referenceWidth, referenceHeight));
    }
    {
        using Self = RectTransform;
        // CB_FIELDS continues the chain of calls on the table, which is why it follows the
        // constructor without a dot and a call such as .Enum can follow it in turn.
        reg.Register<Self>("RectTransform", FieldTable<Self>() CB_FIELDS(anchoredPosition, sizeDelta,
                                                                         anchorMin, anchorMax, pivot));
    }
    {
        using Self = Text;
        // The list is split in two around the alignment entry because an enum needs its table of
        // texts, while the plain members on either side need only their names.
        reg.Register<Self>("Text",
                           FieldTable<Self>() CB_FIELDS(text, fontSize, color)
                               .Enum(CB_FIELD(alignment), {{"UpperLeft", Text::Alignment::UpperLeft},
                                                           {"UpperCenter", Text::Alignment::UpperCenter},
                                                           {"UpperRight", Text::Alignment::UpperRight},
                                                           {"MiddleLeft", Text::Alignment::MiddleLeft},
                                                           {"MiddleCenter", Text::Alignment::MiddleCenter},
                                                           {"MiddleRight", Text::Alignment::MiddleRight},
                                                           {"LowerLeft", Text::Alignment::LowerLeft},
                                                           {"LowerCenter", Text::Alignment::LowerCenter},
                                                           {"LowerRight", Text::Alignment::LowerRight}})
                                   CB_FIELDS(raycastTarget));
    }
    {
        using Self = Image;
        // "imageType" is the file's key for the member `type`.
        reg.Register<Self>("Image",
                           FieldTable<Self>() CB_FIELDS(color, sprite)
                               .Enum("imageType", &Self::type,
                                     {{"Simple", Image::Type::Simple},
                                      {"Sliced", Image::Type::Sliced},
                                      {"Tiled", Image::Type::Tiled},
                                      {"Filled", Image::Type::Filled}})
                               .Enum(CB_FIELD(fillMethod), {{"Horizontal", Image::FillMethod::Horizontal},
                                                            {"Vertical", Image::FillMethod::Vertical},
                                                            {"Radial90", Image::FillMethod::Radial90},
                                                            {"Radial180", Image::FillMethod::Radial180},
                                                            {"Radial360", Image::FillMethod::Radial360}})
                               .Property("fillAmount", &Self::FillAmount, &Self::SetFillAmount)
                                   CB_FIELDS(raycastTarget));
    }
    {
        using Self = Button;
        // The colour block's members are written at the top level of the component.
        reg.Register<Self>(
            "Button",
            FieldTable<Self>() CB_FIELDS(interactable)
                .Nested("normalColor", [](Self& b) -> Color& { return b.colors.normalColor; })
                .Nested("highlightedColor", [](Self& b) -> Color& { return b.colors.highlightedColor; })
                .Nested("pressedColor", [](Self& b) -> Color& { return b.colors.pressedColor; })
                .Nested("disabledColor", [](Self& b) -> Color& { return b.colors.disabledColor; })
                .Nested("colorMultiplier", [](Self& b) -> float& { return b.colors.colorMultiplier; })
                    CB_FIELDS(targetGraphic)
                .Event(CB_FIELD(onClick)));
    }
    {
        using Self = Slider;
        // Bounds before the value, so the value is clamped to the file's range.
        reg.Register<Self>("Slider", FieldTable<Self>() CB_FIELDS(interactable, wholeNumbers)
                                         .Property("minValue", &Self::MinValue, &Self::SetMinValue)
                                         .Property("maxValue", &Self::MaxValue, &Self::SetMaxValue)
                                         .Property("value", &Self::Value, &Self::SetValueWithoutNotify));
    }
    {
        using Self = Toggle;
        // isOn goes through an accessor pair, so the component keeps control of its own state. The
        // WithoutNotify setter is chosen because loading a file sets a starting state and is not a
        // user's click; the slider's value above is handled the same way.
        reg.Register<Self>("Toggle", FieldTable<Self>() CB_FIELDS(interactable)
                                         .Property("isOn", &Self::IsOn, &Self::SetIsOnWithoutNotify));
    }
    {
        using Self = UILabel;
        reg.Register<Self>("UILabel", FieldTable<Self>() CB_FIELDS(text, color, fontSize, width, height));
    }
    {
        using Self = UISprite;
        // Width, height and colour are written straight to the members, but fillAmount passes
        // through SetFillAmount, so whatever that setter does to a value also applies to one from
        // a file.
        reg.Register<Self>("UISprite", FieldTable<Self>() CB_FIELDS(spriteName, color, width, height)
                                           .Property("fillAmount", &Self::FillAmount, &Self::SetFillAmount));
    }
    {
        using Self = UIButton;
        // The colours are direct members here, so they need no Nested accessors as Button's do.
        // The keys differ as well: this type takes "hover" and "isEnabled" where Button takes
        // "highlightedColor" and "interactable", and the two sets cannot be swapped in a file.
        reg.Register<Self>("UIButton", FieldTable<Self>() CB_FIELDS(defaultColor, hover, pressedColor,
                                                                    disabledColor, isEnabled)
                                           .Event(CB_FIELD(onClick)));
    }
    {
        using Self = TweenPosition;
        // Include brings the shared tween fields into this table, so a file writes duration or
        // style beside from and to, at the same level, with no nested object for the base class.
        reg.Register<Self>("TweenPosition",
                           FieldTable<Self>().Include(TweenerFields()) CB_FIELDS(from, to, worldSpace));
    }
    {
        using Self = TweenRotation;
        // TweenerFields builds a new table on each call, so what is added to this one cannot leak
        // into the table of TweenPosition.
        reg.Register<Self>("TweenRotation",
                           FieldTable<Self>().Include(TweenerFields()) CB_FIELDS(from, to, quaternionLerp));
    }
    // Tween and button operations that file events may call.
    reg.RegisterActions<UITweener>({{"PlayForward", &UITweener::PlayForward},
                                    {"PlayReverse", &UITweener::PlayReverse},
                                    {"ResetToBeginning", &UITweener::ResetToBeginning}});
}

// Registers what is drawn or affects drawing, then two particle actions. Order among the types
// does not matter, since each has its own name in the registry.
void RegisterRender(ComponentRegistry& reg) {
    {
        using Self = Camera;
        reg.Register<Self>("Camera", FieldTable<Self>() CB_FIELDS(fieldOfView, nearClipPlane, farClipPlane,
                                                                  cullingMask, backgroundColor, depth));
    }
    {
        using Self = Light;
        // "lightType" is the file's key for the member `type`.
        reg.Register<Self>("Light", FieldTable<Self>().Enum("lightType", &Self::type,
                                                            {{"Spot", Light::Type::Spot},
                                                             {"Directional", Light::Type::Directional},
                                                             {"Point", Light::Type::Point}})
                                        CB_FIELDS(intensity, color, range, spotAngle));
    }
    {
        using Self = ParticleSystem;
        reg.Register<Self>("ParticleSystem",
                           FieldTable<Self>() CB_FIELDS(duration, loop, playOnAwake, startColor, startSize));
    }
    {
        using Self = LineRenderer;
        // The points are a whole list, read and replaced through Positions and SetPositions,
        // whereas widths and colours are single members that a file can set one by one.
        reg.Register<Self>("LineRenderer", FieldTable<Self>() CB_FIELDS(useWorldSpace, startWidth, endWidth,
                                                                        startColor, endColor)
                                               .Property("positions", &Self::Positions, &Self::SetPositions));
    }
    {
        using Self = SpriteRenderer;
        reg.Register<Self>("SpriteRenderer",
                           FieldTable<Self>() CB_FIELDS(sprite, color, size, flipX, flipY, sortingOrder));
    }
    {
        using Self = MeshShape;
        reg.Register<Self>("MeshShape",
                           FieldTable<Self>().Enum(CB_FIELD(shape), {{"Box", MeshShape::Shape::Box},
                                                                     {"Capsule", MeshShape::Shape::Capsule},
                                                                     {"Cone", MeshShape::Shape::Cone},
                                                                     {"Sphere", MeshShape::Shape::Sphere},
                                                                     {"Cylinder", MeshShape::Shape::Cylinder},
                                                                     {"Plane", MeshShape::Shape::Plane}})
                               CB_FIELDS(size, center, color));
    }
    // Actions under one name add up and do not replace each other: AudioSource registers "Play"
    // and "Stop" too. A listener that calls "Play" on an object with both components reaches only
    // the one that comes first in the target's component list.
    reg.RegisterAction<ParticleSystem>("Play", [](ParticleSystem& p) { p.Play(); });
    reg.RegisterAction<ParticleSystem>("Stop", [](ParticleSystem& p) { p.Stop(); });
}

// Registers the name kind together with the components that play sound and animation. The kind is
// needed before a file is read, not before the types are registered, because FieldReader::ReadName
// looks it up at the moment a name is read.
void RegisterAudioAndAnimation(ComponentRegistry& reg) {
    // Clip names that fields hold as text (kind "clip"); AudioClip* fields resolve directly.
    reg.RegisterNameKind("clip", [](Context& ctx, const std::string& name) {
        // With no audio system in the context no clip exists, so a non-empty name is refused
        // instead of being accepted unchecked. ReadName lets an empty name pass without calling
        // this.
        return ctx.audio && ctx.audio->Clips().Has(name);
    });
    {
        using Self = AudioSource;
        reg.Register<Self>("AudioSource", FieldTable<Self>() CB_FIELDS(
                                              clip, volume, pitch, loop, playOnAwake, mute,
                                              ignoreListenerPause, spatialBlend, minDistance, maxDistance));
    }
    // Adds a second entry to the list already held for "Play". The wrapped call casts to
    // AudioSource before it runs, so this lambda is never handed a particle system.
    reg.RegisterAction<AudioSource>("Play", [](AudioSource& s) { s.Play(); });
    reg.RegisterAction<AudioSource>("Stop", [](AudioSource& s) { s.Stop(); });
    {
        using Self = Animator;
        // The update modes come from the free enum AnimatorUpdateMode, not from one nested in the
        // class as with Canvas or Light. The controller is given by name and the remaining fields
        // are plain values.
        reg.Register<Self>(
            "Animator", FieldTable<Self>() CB_FIELDS(controller, speed)
                            .Enum(CB_FIELD(updateMode), {{"Normal", AnimatorUpdateMode::Normal},
                                                         {"UnscaledTime", AnimatorUpdateMode::UnscaledTime}})
                                CB_FIELDS(keepStateOnDisable));
    }
}

}  // namespace

// Call this before a file that uses these types is read, because an unknown type or action is
// looked up by name at that point and not found. A later Register under the same name replaces the
// engine's entry, so a layer above can substitute its own type.
void RegisterEngineComponents(ComponentRegistry& registry) {
    // A second call on the same registry overwrites the types but appends the actions again.
    // Listeners still run once, since ReadEvent binds the first match and stops.
    RegisterUi(registry);
    RegisterRender(registry);
    RegisterAudioAndAnimation(registry);
    RegisterPhysicsComponents(registry);
}

}  // namespace engine
