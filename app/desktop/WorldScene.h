#pragma once
// Fills the 3D draw list from the world, without a window: level solids with the surface
// their names and tags call for (floor tiles, brick walls, concrete blocks, wooden crates,
// metal doors), the player and the guards as posed figures, the police car and the cameras
// as models, view cones clipped by walls in their state colours, a marker over each guard
// that has noticed something, and the light: the sun or the moon by the saved time of day,
// the alarm's red wash, and shadow and surface quality by the graphics quality level.
// The list keeps its storage from frame to frame.

#include "app/desktop/DrawList.h"

namespace engine {
class Context;
}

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

    DrawList list_;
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
