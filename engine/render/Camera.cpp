#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

bool Camera::IsMainCamera() const { return GetGameObject().CompareTag(kMainCameraTag); }

Camera* Camera::Main(World& world) {
    // The usual case without building lists (the 3D view asks every frame): the first tagged
    // object's first camera.
    if (const GameObject* first = world.FindWithTag(kMainCameraTag))
        if (Camera* camera = first->GetComponent<Camera>(); camera && camera->IsActiveAndEnabled())
            return camera;
    for (GameObject* object : world.FindGameObjectsWithTag(kMainCameraTag))
        for (Camera* camera : object->GetComponents<Camera>())
            if (camera->IsActiveAndEnabled()) return camera;
    return nullptr;
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    const Vec3 eye = t.Position();
    // The engine looks down +Z; glm's lookAt is right-handed, so the view is mirrored in x
    // by the projection below to keep +X on the right of the screen.
    return glm::lookAt(eye, eye + t.Forward(), t.Up());
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    glm::mat4 p =
        glm::perspective(glm::radians(fieldOfView), aspect > 0 ? aspect : 1.0f, nearClipPlane, farClipPlane);
    return glm::scale(p, Vec3{-1, 1, 1});
}

}  // namespace engine
