#pragma once
// Triangle meshes of the unit solids the desktop draws MeshShapes with, as interleaved
// position and normal (six floats a vertex, three vertices a triangle). Every solid is
// centred on the origin and one unit across: box [-0.5, 0.5]^3, sphere of radius 0.5, cylinder
// and cone of radius 0.5 and height 1 along y, plane of 1 x 1 in x and z facing up. Also the
// view-cone fan the guards and cameras show.

#include "engine/core/Math.h"

#include <vector>

namespace cellbreak::desktop {

std::vector<float> BoxMesh();
std::vector<float> SphereMesh(int slices = 16, int stacks = 10);
std::vector<float> CylinderMesh(int slices = 16);
std::vector<float> ConeMesh(int slices = 16);
std::vector<float> PlaneMesh();

// Appends a flat fan (a triangle list, normals up) from `apex` along `forward` (flattened on
// the ground plane), `angleDegrees` wide and `range` long, in `segments` pieces. Appends
// nothing for a zero direction or range.
void AppendFan(std::vector<float>& out, const engine::Vec3& apex, const engine::Vec3& forward, float angleDegrees,
               float range, int segments = 16);

}  // namespace cellbreak::desktop
