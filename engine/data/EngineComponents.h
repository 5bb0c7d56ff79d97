#pragma once
// Registers the engine's own component types (UI, toolkit widgets and tweens, render data,
// audio sources, animators, colliders and rigid bodies)
// with a registry, under their class names ("Button", "TweenPosition", "Camera", ...).
// Field names are the members' names; the few that would clash with the component's own
// "type" key are prefixed ("imageType", "lightType"). It also registers the name kind "clip"
// (audio clips by name) for fields that keep a clip's name as text.

namespace engine {

class ComponentRegistry;

void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace engine
