#pragma once
// A simple solid the desktop draws in place of a mesh: a box, capsule, cone, sphere or
// cylinder of a given size and colour, centred on its object.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class MeshShape : public Component {
public:
    enum class Shape { Box = 0, Capsule = 1, Cone = 2, Sphere = 3, Cylinder = 4, Plane = 5 };

    // Scene values.
    Shape shape = Shape::Box;
    // Box: edge lengths. Sphere: diameter in x. Capsule, cylinder, cone: diameter in x,
    // height in y. Plane: x and z extents.
    Vec3 size{1, 1, 1};
    Vec3 center{0, 0, 0};
    Color color{0.8f, 0.8f, 0.8f, 1};
};

}  // namespace engine
