/*
 * Keeps a pose relative to the parent and derives the world pose by walking up the parent chain.
 * World-space setters convert their argument into the parent's space and store only the local
 * result. Changes end in Touch, which takes a fresh stamp from the world, and Position and
 * Rotation redo their cached value only when the largest stamp in the chain differs from the one
 * they kept. SetParent links both sides of the tree before it tells the owner.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

Vec3 Transform::Position() const {
    if (!parent_) return localPosition_;
    // With an own stamp of 5 and a parent stamp of 9 the chain stamp is 9. Moving the parent
    // raises it to, say, 12, so the cached position is worked out again.
    const std::uint64_t stamp = ChainStamp();
    if (stamp != positionStamp_) {
        position_ = parent_->TransformPoint(localPosition_);
        positionStamp_ = stamp;
    }
    return position_;
}

Quat Transform::Rotation() const {
    if (!parent_) return localRotation_;
    const std::uint64_t stamp = ChainStamp();
    if (stamp != rotationStamp_) {
        rotation_ = glm::normalize(parent_->Rotation() * localRotation_);
        rotationStamp_ = stamp;
    }
    return rotation_;
}

Vec3 Transform::LossyScale() const {
    if (!parent_) return localScale_;
    // Multiplied axis by axis with rotations left out, so under a rotated, unevenly scaled parent
    // this is only an approximation.
    return parent_->LossyScale() * localScale_;
}

void Transform::Touch() { stamp_ = owner_.GetWorld().NextTransformStamp(); }

void Transform::SetPosition(const Vec3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Touch();
}

void Transform::SetRotation(const Quat& q) {
    const Quat n = glm::normalize(q);
    // Solves parent * local = n for the local rotation, so Rotation() gives n back up to rounding.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * n) : n;
    Touch();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::SetForward(const Vec3& direction) {
    if (SqrMagnitude(direction) < 1e-12f) return;
    SetRotation(LookRotation(direction, Vectors::Up()));
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& worldUp) {
    const Vec3 dir = worldPoint - Position();
    if (SqrMagnitude(dir) < 1e-12f) return;
    SetRotation(LookRotation(dir, worldUp));
}

void Transform::LookAt(const Transform& target, const Vec3& worldUp) { LookAt(target.Position(), worldUp); }

void Transform::Rotate(const Vec3& degrees, bool worldSpace) {
    const Quat r = Euler(degrees);
    // A turn multiplied on the left acts about the world axes, one on the right about the object's
    // own axes.
    if (worldSpace)
        SetRotation(r * Rotation());
    else
        SetLocalRotation(localRotation_ * r);
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    const Quat r = AngleAxis(degrees, axis);
    // Turns the offset from the pivot: half a turn about Y around (1,0,0) takes (2,0,0) to
    // (0,0,0).
    SetPosition(point + r * (Position() - point));
    SetRotation(r * Rotation());
}

void Transform::Translate(const Vec3& offset, bool worldSpace) {
    SetPosition(Position() + (worldSpace ? offset : TransformDirection(offset)));
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
    // Scale, then rotate, then move: with scale 2, no rotation and position (1,0,0), the point
    // (3,0,0) becomes (7,0,0).
    const Vec3 local = localPosition_ + localRotation_ * (localScale_ * p);
    return parent_ ? parent_->TransformPoint(local) : local;
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    // Undoes TransformPoint in reverse, so the outermost ancestor is undone first.
    const Vec3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    const Vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
    // An axis scaled to zero can't be inverted; it gives 0 instead of infinity or NaN.
    auto safeDiv = [](float v, float s) { return std::abs(s) < 1e-12f ? 0.0f : v / s; };
    return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
            safeDiv(unrotated.z, localScale_.z)};
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                  glm::scale(glm::mat4(1.0f), localScale_);
    return parent_ ? parent_->LocalToWorldMatrix() * m : m;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
    Touch();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A transform can never become its own ancestor.
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return;
    const bool wasActive = owner_.ActiveInHierarchy();
    // The world pose must be read before the parent changes, since afterwards it would be computed
    // through the new chain.
    const Vec3 pos = Position();
    const Quat rot = Rotation();
    const Vec3 scale = LossyScale();
    DetachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    Touch();
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        const Vec3 ps = parent_ ? parent_->LossyScale() : Vec3{1, 1, 1};
        // A world scale of 6 under a parent scale of 2 becomes 3 locally. Under a zero parent
        // scale the world value is kept as the local one.
        auto safeDiv = [](float v, float s) { return std::abs(s) < 1e-12f ? v : v / s; };
        localScale_ = {safeDiv(scale.x, ps.x), safeDiv(scale.y, ps.y), safeDiv(scale.z, ps.z)};
        Touch();
    }
    owner_.OnParentChanged(wasActive);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* child : children_) {
        if (child->owner_.Name() != head) continue;
        if (slash == std::string_view::npos) return child;
        // Siblings may share a name, so a branch that lacks the rest of the path doesn't end the
        // search.
        if (Transform* found = child->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

int Transform::SiblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

}  // namespace engine
