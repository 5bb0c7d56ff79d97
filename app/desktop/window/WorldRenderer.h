#pragma once
// Paints the 3D draw list with OpenGL 3.3: the solids instanced by mesh (one draw call a
// mesh and pass), lit by the sun or moon through a shadow map, with ambient light, distance
// fog, the alarm's wash and the procedural surfaces in the pixel stage; then the sky behind
// them, and the translucent solids, view cones and bullet trails on top. Every shader is
// compiled and linked in the constructor, before the first frame is shown.

#include "app/desktop/DrawList.h"

#include <vector>

namespace cellbreak::desktop {

class WorldRenderer {
public:
    WorldRenderer();
    ~WorldRenderer();
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;

    bool Ok() const { return program_ != 0; }
    // Clears the window and draws the list: the sky (or the background colour) and the world.
    void Draw(const DrawList& list, int width, int height);
    // Clears the window to a colour (the UI alone, over the whole view, needs no depth).
    void Clear(const engine::Color& color, int width, int height, bool depth = false);
    // Solids and draw calls of the last frame.
    int DrawnShapes() const { return drawn_; }
    int DrawCalls() const { return calls_; }

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0;
        int vertices = 0;
    };
    struct Uniforms {
        int viewProj = -1, shadowViewProj = -1, eye = -1, lightDir = -1, sun = -1, ambient = -1, fog = -1,
            fogDensity = -1, alarm = -1, shadowMap = -1, texel = -1;
    };
    struct SolidProgram {
        unsigned id = 0;
        Uniforms u;
    };
    static constexpr int kSurfaceCount = 9;
    static constexpr int kGroups = kMeshCount * kSurfaceCount;
    static int Group(desktop::Mesh mesh, Surface surface) {
        return static_cast<int>(mesh) * kSurfaceCount + static_cast<int>(surface);
    }
    // Links the solid programs of a shadow mode (0 to 2) and detail setting if not yet.
    bool EnsurePrograms(int shadows, bool detail);
    void DrawGroup(int group);
    void DrawSolids(const DrawList& list, const glm::mat4& viewProj, const glm::mat4& lightViewProj,
                    int shadows);
    GpuMesh Upload(const std::vector<float>& data, bool instanced);
    void PackInstances(const std::vector<DrawPart>& parts);
    void DrawShadowMap(const DrawList& list, glm::mat4& lightViewProj);
    void DrawSky(const DrawList& list);
    void DrawFans(const DrawList& list, const glm::mat4& viewProj);
    void EnsureShadowTarget(int size);

    unsigned program_ = 0, depthProgram_ = 0, flatProgram_ = 0, skyProgram_ = 0;
    SolidProgram programs_[kSurfaceCount][3][2];
    int depthViewProj_ = -1, flatViewProj_ = -1, flatColor_ = -1, skyTop_ = -1, skyHorizon_ = -1,
        skyNight_ = -1;
    GpuMesh meshes_[kMeshCount];
    GpuMesh dynamic_;  // fans and lines, refilled every frame
    unsigned instanceVbo_ = 0;
    unsigned skyVao_ = 0;
    unsigned shadowFbo_ = 0, shadowTexture_ = 0;
    int shadowSize_ = 0;
    // Instances packed by mesh and surface: 21 floats each (model, colour, a spare).
    std::vector<float> instances_;
    int offset_[kGroups] = {}, count_[kGroups] = {};
    int drawn_ = 0, calls_ = 0;
};

}  // namespace cellbreak::desktop
