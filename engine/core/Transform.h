#pragma once
// Position, rotation and scale of a GameObject, in its parent's space, with world-space views.

#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
struct Life;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& GetGameObject() const { return owner_; }
    // A transform lives and dies with its object, so Ref<Transform> works.
    const std::shared_ptr<Life>& LifeToken() const;

    // Local space (relative to the parent).
    Vec3 LocalPosition() const { return localPosition_; }
    Quat LocalRotation() const { return localRotation_; }
    Vec3 LocalScale() const { return localScale_; }
    Vec3 LocalEulerAngles() const { return EulerAngles(localRotation_); }
    void SetLocalPosition(const Vec3& p) {
        localPosition_ = p;
        Touch();
    }
    void SetLocalRotation(const Quat& q) {
        localRotation_ = glm::normalize(q);
        Touch();
    }
    void SetLocalScale(const Vec3& s) {
        localScale_ = s;
        Touch();
    }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Euler(degrees)); }

    // World space.
    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 EulerAnglesWorld() const { return EulerAngles(Rotation()); }
    Vec3 LossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetEulerAngles(const Vec3& degrees) { SetRotation(Euler(degrees)); }
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    // Axes of the world rotation.
    Vec3 Forward() const { return Rotation() * Vectors::Forward(); }
    Vec3 Right() const { return Rotation() * Vectors::Right(); }
    Vec3 Up() const { return Rotation() * Vectors::Up(); }
    // Turns so that forward points along `direction` (ignored when zero).
    void SetForward(const Vec3& direction);

    // Turns forward towards a world point.
    void LookAt(const Vec3& worldPoint, const Vec3& worldUp = Vectors::Up());
    void LookAt(const Transform& target, const Vec3& worldUp = Vectors::Up());
    // Rotates by Euler angles in degrees, in local space by default, or in world space.
    void Rotate(const Vec3& degrees, bool worldSpace = false);
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    // Moves by a local-space offset by default, or a world-space one.
    void Translate(const Vec3& offset, bool worldSpace = false);

    // Conversions between this transform's local space and world space.
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const { return Rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(Rotation()) * d; }
    glm::mat4 LocalToWorldMatrix() const;

    // Hierarchy.
    Transform* Parent() const { return parent_; }
    Transform& Root();
    // Reparents; with `worldPositionStays` the world pose is kept, else the local pose.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return children_; }
    // Direct child by name, or a descendant by a path of names joined with '/'; nullptr when absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;
    int SiblingIndex() const;

    // Change stamps: every change of a transform takes a new, larger stamp from its world, so the
    // largest stamp along the parent chain changes whenever the world pose may have (a collider
    // skips rebuilding its world shape while it does not).
    std::uint64_t ChainStamp() const {
        std::uint64_t s = stamp_;
        for (const Transform* p = parent_; p; p = p->parent_) s = s > p->stamp_ ? s : p->stamp_;
        return s;
    }

private:
    friend class World;
    void DetachFromParent();
    void Touch();

    GameObject& owner_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    std::uint64_t stamp_ = 0;
    // The world position and rotation of a child as last worked out, and the chain stamp they
    // were worked out at: the same chain stamp gives the same values, so they are not redone.
    mutable std::uint64_t positionStamp_ = kNoStamp;
    mutable std::uint64_t rotationStamp_ = kNoStamp;
    mutable Vec3 position_{0, 0, 0};
    mutable Quat rotation_{1, 0, 0, 0};
    static constexpr std::uint64_t kNoStamp = ~std::uint64_t{0};
};

}  // namespace engine
