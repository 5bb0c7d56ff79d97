#pragma once
// Draws the 3D world with OpenGL 3.3 from the main camera: every MeshShape as a lit solid,
// the state of the player and the guards in their colours, lights as one directional term
// plus an ambient tint (the alarm light's red pulse shows through it), the guards' and
// cameras' view cones as translucent fans, bullet trails and playing particle bursts.

#include "engine/core/Math.h"

#include <utility>
#include <vector>

namespace engine {
class Context;
class MeshShape;
}

namespace cellbreak::desktop {

class WorldRenderer {
public:
    WorldRenderer();
    ~WorldRenderer();
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;

    bool Ok() const { return program_ != 0; }
    // Clears the window to the camera's background and draws the world.
    void Draw(engine::Context& ctx, int width, int height);
    // Shapes drawn in the last frame.
    int DrawnShapes() const { return drawn_; }

private:
    struct Mesh {
        unsigned vao = 0, vbo = 0;
        int vertices = 0;
    };
    Mesh Upload(const std::vector<float>& data);
    void DrawMesh(const Mesh& mesh, const glm::mat4& model, const engine::Color& color);
    void DrawCones(engine::Context& ctx);

    unsigned program_ = 0;
    int uViewProj_ = -1, uModel_ = -1, uColor_ = -1, uLightDir_ = -1, uLightColor_ = -1, uAmbient_ = -1,
        uUnlit_ = -1;
    Mesh box_, sphere_, cylinder_, cone_, plane_;
    Mesh dynamic_;  // fans and lines, refilled every frame
    std::vector<float> scratch_;
    std::vector<std::pair<float, engine::MeshShape*>> opaque_;
    int drawn_ = 0;
};

}  // namespace cellbreak::desktop
