#pragma once
// A camera as plain data: the desktop renders the main camera's view with these values.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class World;

class Camera : public Component {
public:
    // Scene values.
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    // Layers this camera draws.
    LayerMask cullingMask = LayerMask::All();
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    // Cameras draw in ascending depth; the highest is drawn last.
    float depth = 0;

    // The tag that marks the scene's main camera.
    static constexpr const char* kMainCameraTag = "MainCamera";
    bool IsMainCamera() const;
    // The first active, enabled camera on an object tagged "MainCamera", or nullptr.
    static Camera* Main(World& world);

    // View and projection for an aspect ratio (width / height).
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;
};

}  // namespace engine
