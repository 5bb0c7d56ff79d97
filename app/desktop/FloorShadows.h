#pragma once
// The shadows the level's solids throw on its floors, as flat polygons on each floor's top:
// for each caster and floor, the outline of the caster pushed along the light onto the floor's
// plane, clipped to the floor. The renderer paints them with the floor's own shading minus the
// sun, so a floor needs no lookup in a shadow map for every pixel.

#include "app/desktop/DrawList.h"

#include <vector>

namespace cellbreak::desktop {

// Floats a vertex of AppendFloorShadows: the world position, the normal (up) and the floor's
// colour.
inline constexpr int kFloorShadowFloats = 10;

// Appends the shadows of the non-moving solids that cast one (not floors, not glowing) on every
// upright floor (`Surface::Tiles` boxes and planes) as a triangle list, kFloorShadowFloats a
// vertex. `light` is the direction the light travels (pointing down). A caster reaching no
// higher than a floor's top throws nothing on it; the part of a caster below the top counts as
// standing on it.
void AppendFloorShadows(const std::vector<DrawPart>& solids, const engine::Vec3& light,
                        std::vector<float>& out);

}  // namespace cellbreak::desktop
