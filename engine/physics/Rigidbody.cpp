/*
 * Gives one body two homes for its state: with a record, the velocities and pose come from the
 * Bullet body; without one, from the fields and the transform. Continuous forces only add up in
 * fields here, while instant ones act on the velocity at once. Move calls likewise leave a
 * request, whereas the Set pose calls write the transform first, then teleport the Bullet body if
 * there is one.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsImpl.h"

#include <algorithm>

namespace engine {

namespace {

// One for a free axis, zero for a frozen one, for use as a multiplier: FreezePositionY turns a
// change of (3, 5, 0) into (3, 0, 0).
Vec3 LinearFactor(RigidbodyConstraints k) {
    using RC = RigidbodyConstraints;
    return {HasConstraint(k, RC::FreezePositionX) ? 0.0f : 1.0f,
            HasConstraint(k, RC::FreezePositionY) ? 0.0f : 1.0f,
            HasConstraint(k, RC::FreezePositionZ) ? 0.0f : 1.0f};
}

}  // namespace

Vec3 Rigidbody::Velocity() const { return record_ ? FromBt(record_->body->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(const Vec3& velocity) {
    if (record_ && record_->kinematic) return;  // a kinematic body's velocity follows its moves
    if (record_)
        record_->body->setLinearVelocity(ToBt(velocity));
    else
        velocity_ = velocity;
}

Vec3 Rigidbody::AngularVelocity() const {
    return record_ ? FromBt(record_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& velocity) {
    if (record_ && record_->kinematic) return;
    if (record_)
        record_->body->setAngularVelocity(ToBt(velocity));
    else
        angularVelocity_ = velocity;
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    // Force on a kinematic body is dropped, not saved up for when it turns dynamic.
    if (isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
            force_ += force;
            return;
        case ForceMode::Acceleration:
            acceleration_ += force;
            return;
        case ForceMode::Impulse:
        case ForceMode::VelocityChange: {
            // An impulse of (10, 0, 0) on mass 2 adds 5 to x. The floor of 1e-4 keeps a zero mass
            // from dividing by zero.
            const Vec3 dv = (mode == ForceMode::Impulse ? force / std::max(mass, 1e-4f) : force) *
                            LinearFactor(constraints);
            SetVelocity(Velocity() + dv);
            return;
        }
    }
}

void Rigidbody::AddRelativeForce(const Vec3& localForce, ForceMode mode) {
    AddForce(GetTransform().TransformDirection(localForce), mode);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
            torque_ += torque;
            return;
        case ForceMode::Acceleration:
            angularAcceleration_ += torque;
            return;
        case ForceMode::Impulse:
            if (record_) record_->body->applyTorqueImpulse(ToBt(torque));
            return;
        case ForceMode::VelocityChange:
            SetAngularVelocity(AngularVelocity() + torque);
            return;
    }
}

Vec3 Rigidbody::Position() const {
    return record_ ? FromBt(record_->body->getWorldTransform().getOrigin()) : GetTransform().Position();
}

Quat Rigidbody::Rotation() const {
    return record_ ? FromBt(record_->body->getWorldTransform().getRotation()) : GetTransform().Rotation();
}

void Rigidbody::MovePosition(const Vec3& position) {
    hasMovePosition_ = true;
    movePosition_ = position;
}

void Rigidbody::MoveRotation(const Quat& rotation) {
    hasMoveRotation_ = true;
    moveRotation_ = glm::normalize(rotation);
}

void Rigidbody::SetPosition(const Vec3& position) {
    GetTransform().SetPosition(position);
    // A move still waiting would pull the body away from here in the next step.
    hasMovePosition_ = false;
    if (!record_) return;
    Ctx().physics->impl_->TeleportBody(*record_, position, Rotation());
    // Read back from the transform, which may round the value on its way through a parent.
    record_->writtenPosition = GetTransform().Position();
}

void Rigidbody::SetRotation(const Quat& rotation) {
    GetTransform().SetRotation(rotation);
    hasMoveRotation_ = false;
    if (!record_) return;
    // Bullet's side gets a normalized quaternion even if the caller's was not; the position is the
    // body's own, so only the turn changes.
    Ctx().physics->impl_->TeleportBody(*record_, Position(), glm::normalize(rotation));
    record_->writtenRotation = GetTransform().Rotation();
}

void Rigidbody::OnEnable() {
    if (Ctx().physics) Ctx().physics->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (Ctx().physics) Ctx().physics->RemoveBody(*this);
}

void Rigidbody::OnDestroy() {
    if (Ctx().physics) Ctx().physics->RemoveBody(*this);
}

}  // namespace engine
