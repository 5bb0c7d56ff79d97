#pragma once
// Fills the 3D draw list from the world, without a window: level solids with the surface
// their names and tags call for (floor tiles, brick walls, concrete blocks, wooden crates,
// metal doors), the player and the guards as posed figures, the police car and the cameras
// as models, view cones clipped by walls in their state colours, a marker over each guard
// that has noticed something, and the light: the sun or the moon by the saved time of day,
// the alarm's red wash, and shadow and surface quality by the graphics quality level.
// The list keeps its storage from frame to frame.

#include "app/desktop/DrawList.h"

#include <cstdint>
#include <vector>

namespace engine {
class Camera;
class Component;
class Context;
class Light;
class World;
}  // namespace engine

namespace cellbreak::desktop {

// Light settings for a time of day and a quality level (0 to 5).
SceneLight LightFor(bool night, int qualityLevel);

class WorldScene {
public:
    // Refills the list for a view of that aspect ratio (width / height).
    void Collect(engine::Context& ctx, float aspect);
    const DrawList& List() const { return list_; }

private:
    void CollectLight(engine::Context& ctx);
    void CollectSolids(engine::Context& ctx);
    void CollectFigures(engine::Context& ctx);
    void CollectCones(engine::Context& ctx);
    // The patches of shade under the figures that cast none into the shadow map.
    void CollectBlobs();
    // Finds again what the passes visit when the world's structure changed.
    void FindSources(const engine::World& world);

    DrawList list_;
    const engine::Camera* camera_ = nullptr;
    // What the passes visit, by kind, in the world's order: found once per change of the
    // world's structure instead of asking every component its type every frame.
    enum class Kind { Shape, Particles, Player, Guard, Car, Cctv, Sprite, Line };
    struct Source {
        Kind kind;
        engine::Component* component;
    };
    struct Sources {
        const engine::World* world = nullptr;
        std::uint64_t version = 0;
        bool gameplay = false;
        std::vector<engine::Light*> lights;
        // Level solids (shapes not drawn as part of a model) and particle bursts.
        std::vector<Source> solids;
        std::vector<Source> figures;
        std::vector<Source> cones;
    } sources_;
    std::vector<float> rangeScratch_;
    // A figure's ground patch: its root and the patch's half width and half length.
    struct Blob {
        glm::mat4 root;
        float halfWidth, halfLength;
    };
    std::vector<Blob> blobs_;
};

// The window pixel of a world point, or false when it is behind the camera.
bool ProjectToWindow(const DrawList& list, const engine::Vec3& world, float width, float height, float& x,
                     float& y);

}  // namespace cellbreak::desktop
