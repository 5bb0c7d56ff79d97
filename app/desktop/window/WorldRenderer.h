#pragma once
// Paints the 3D draw list with OpenGL 3.3: the solids instanced by mesh (one draw call a
// mesh and pass), lit by the sun or moon through a shadow map, with ambient light, distance
// fog, the alarm's wash and the procedural surfaces in the pixel stage; then the sky behind
// them, and the translucent solids, view cones and bullet trails on top. The software renderer
// builds a program's machine code on its first draw (some 5 ms each), so the surfaces' own
// programs come into use one a frame, the largest in view first; until then a surface is drawn
// plainly lit.
//
// It is written for a software rasterizer, which pays for every pixel it shades: the light is
// worked out per vertex and handed to the pixel stage as few values as the surface needs,
// solids outside the view are left out, occluders are drawn before the floor so the depth test
// spares the floor's hidden pixels, the sky is a gradient between vertices, and the level's
// solids are drawn into the shadow map only when they or the light change (the figures are
// drawn over a copy of that every frame).

#include "app/desktop/DrawList.h"

#include <cstdint>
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
    // Times the level's solids were drawn into the shadow map so far.
    int StaticShadowRenders() const { return staticRenders_; }

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int vertices = 0;  // drawn: indices of an instanced solid
    };
    struct Uniforms {
        int viewProj = -1, shadowViewProj = -1, eye = -1, lightDir = -1, sun = -1, ambient = -1, fog = -1,
            fogDensity = -1, alarmScale = -1, alarmAdd = -1, shadowMap = -1, texel = -1;
    };
    struct SolidProgram {
        unsigned id = 0;
        Uniforms u;
        // Drawn with at least once (the software renderer builds its machine code then), or
        // not to be tried again after failing to link.
        bool used = false, failed = false;
    };
    static constexpr int kSurfaceCount = 9;
    // The unit solids, then coarser spheres and cylinders for parts small in the view.
    static constexpr int kLowSphere = kMeshCount, kLowCylinder = kMeshCount + 1, kMeshes = kMeshCount + 2;
    static constexpr int kGroups = kMeshes * kSurfaceCount;
    static int Group(int mesh, Surface surface) { return mesh * kSurfaceCount + static_cast<int>(surface); }
    // Instances packed by mesh and surface into a buffer of their own: 20 floats each (model,
    // colour).
    struct Batch {
        unsigned vbo = 0;
        std::vector<float> data;
        int offset[kGroups] = {}, count[kGroups] = {};
        int total = 0;
    };
    // The shadow mode a surface is drawn with: the floor takes none when its shadows are
    // polygons.
    static int ModeFor(int surface, int shadows, bool floorShadows) {
        return floorShadows && surface == static_cast<int>(Surface::Tiles) ? 0 : shadows;
    }
    // Links the plain solid program of a shadow mode (0 to 2) and detail setting if not yet.
    bool EnsurePrograms(int shadows, bool detail);
    bool LinkSolid(int surface, int shadows, int detail);
    // A frame brings at most one surface's own program into use, the one that looks largest
    // among those not in use yet (-1: none left); the others draw with the plain one meanwhile.
    int SurfaceToTakeUp(const Batch& batch, const glm::mat4& viewProj, int shadows, int detail,
                        bool floorShadows) const;
    // The program a surface is drawn with this frame.
    const SolidProgram& ProgramFor(int surface, int shadows, int detail);
    // Packs the parts `pick` takes; with a view, spheres and cylinders that look small in it
    // get the coarser meshes.
    template <class Pick>
    void Pack(Batch& batch, const std::vector<DrawPart>& parts, Pick pick,
              const glm::mat4* viewProj = nullptr, float pixelsPerUnit = 0);
    void DrawGroup(const Batch& batch, int group);
    // Draws a batch; `floorShadows` with the floor's polygons of shade before the floor.
    void DrawSolids(const Batch& batch, const DrawList& list, const glm::mat4& viewProj,
                    const glm::mat4& lightViewProj, int shadows, bool floorShadows);
    // Brings the polygons of the level's shadows on its floors up to date; `stillSolids` is the
    // key of what the level's still solids look like.
    void UpdateFloorShadows(const DrawList& list, std::uint64_t stillSolids);
    GpuMesh Upload(const std::vector<float>& data, bool instanced);
    void DrawShadowMap(const DrawList& list, std::uint64_t stillSolids, glm::mat4& lightViewProj);
    void DrawSky(const DrawList& list, int width, int height);
    void DrawFans(const DrawList& list, const glm::mat4& viewProj);
    void EnsureShadowTarget(int size, bool filtered);

    unsigned program_ = 0, depthProgram_ = 0, flatProgram_ = 0, skyProgram_ = 0;
    SolidProgram programs_[kSurfaceCount][3][2];
    int depthViewProj_ = -1, flatViewProj_ = -1, flatColor_ = -1;
    GpuMesh meshes_[kMeshes];
    GpuMesh dynamic_;  // fans and lines, refilled every frame
    // The shadows on the floors: position, normal and the floor's colour a vertex, redone when
    // the level's solids or the light change.
    GpuMesh floorShadows_;
    std::vector<float> floorShadowData_;
    std::uint64_t floorShadowKey_ = 0;
    unsigned skyVao_ = 0, skyVbo_ = 0;
    std::vector<float> skyVertices_;
    // Stars at night: window cells of three pixels, worked out when the window's size changes.
    std::vector<float> stars_;
    int starsWidth_ = 0, starsHeight_ = 0;
    // The shadow map sampled by the solids, and the level's solids alone, kept between frames.
    unsigned shadowFbo_ = 0, shadowTexture_ = 0, staticFbo_ = 0, staticTexture_ = 0;
    int shadowSize_ = 0;
    bool shadowFiltered_ = false;
    std::uint64_t staticKey_ = 0;
    int staticRenders_ = 0;
    bool movingShadows_ = false;  // the shadow map holds figures over the static copy
    Batch view_, translucent_, staticCasters_, movingCasters_;
    int drawn_ = 0, calls_ = 0;
    // This frame's surface whose own program comes into use, once chosen.
    int takeUp_ = -1;
    bool surfaceTakenUp_ = false;
};

}  // namespace cellbreak::desktop
