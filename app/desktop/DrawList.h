#pragma once
// What the desktop's 3D view draws in a frame, as plain data: solids (a unit mesh, a model
// matrix, a colour and the procedural surface the shader paints on it), translucent fans and
// lines, markers over the guards, and the light of the scene. WorldScene fills it from the
// world without a window; the renderer only paints it.

#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace cellbreak::desktop {

// The unit solids of ShapeMeshes.
enum class Mesh : std::uint8_t { Box, Sphere, Cylinder, Cone, Plane };
inline constexpr int kMeshCount = 5;

// Procedural surfaces the pixel stage paints (values match the shader's).
enum class Surface : std::uint8_t {
    Plain = 0,
    Tiles = 1,
    Brick = 2,
    Concrete = 3,
    Wood = 4,
    Metal = 5,
    Cloth = 6,
    Glass = 7,
    Glow = 8
};

struct DrawPart {
    Mesh mesh = Mesh::Box;
    Surface surface = Surface::Plain;
    glm::mat4 model{1};
    engine::Color color{1, 1, 1, 1};
    // A part of a figure or model, which moves from frame to frame: its shadow is drawn every
    // frame, while the level's solids are drawn into the shadow map once and kept.
    bool moves = false;
};

// A guard's state as its marker shows it.
enum class GuardMark : std::uint8_t { None, Suspicious, Alerted, Chasing };

struct Marker {
    engine::Vec3 position{0, 0, 0};  // world point above the head
    GuardMark mark = GuardMark::None;
};

// A translucent fan or line batch: interleaved position and normal, six floats a vertex.
struct FanBatch {
    std::vector<float> vertices;
    engine::Color color;
    bool lines = false;
};

struct SceneLight {
    engine::Vec3 direction{0.3f, -1, 0.4f};  // the sun's, normalised, pointing down
    engine::Vec3 sun{0.8f, 0.78f, 0.72f};
    engine::Vec3 ambient{0.32f, 0.33f, 0.38f};
    engine::Vec3 skyTop{0.32f, 0.5f, 0.78f}, skyHorizon{0.7f, 0.78f, 0.86f};
    engine::Vec3 fog{0.62f, 0.68f, 0.76f};
    float fogDensity = 0.02f;  // per metre; 0 turns fog off
    // The alarm's red wash over everything, 0 to 1.
    float alarm = 0;
    bool night = false;
    // Shadow map size in texels (0: no shadows), whether a lookup blends the four texels
    // around it, and whether four lookups soften the edge further.
    int shadowSize = 1024;
    bool filteredShadows = false;
    bool softShadows = false;
    // Whether the figures cast into the shadow map; else each gets a soft dark patch on the
    // ground under it (redrawing the figures into the map every frame is dear).
    bool figureShadows = true;
    // Procedural surface detail in the pixel stage.
    bool surfaceDetail = true;
    // The sky as a gradient from the horizon up; else one colour, the clear's, which costs no
    // shading at all.
    bool skyGradient = true;
};

struct DrawList {
    bool hasCamera = false;
    glm::mat4 view{1}, projection{1};
    engine::Vec3 eye{0, 0, 0};
    engine::Color background{0.08f, 0.09f, 0.12f, 1};
    // Whether the sky is painted behind the level (a gameplay camera) or the background colour.
    bool sky = false;
    SceneLight light;
    std::vector<DrawPart> solids;       // opaque, nearest first
    std::vector<DrawPart> translucent;  // drawn after, without writing depth
    std::vector<FanBatch> fans;         // the batches in use are the first `fanCount`
    int fanCount = 0;
    std::vector<Marker> markers;
    // Centre and radius of what casts and receives shadows (the shadow map covers it).
    engine::Vec3 focus{0, 0, 0};
    float focusRadius = 20;

    void Clear();
    // The next fan batch, cleared (batches keep their storage from frame to frame).
    FanBatch& NextFan();
};

}  // namespace cellbreak::desktop
