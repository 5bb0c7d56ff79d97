#pragma once
// A body moved by the physics step. Dynamic bodies fall, are pushed by forces and contacts,
// and write their pose back to the transform after every step. Kinematic bodies
// (`isKinematic`) follow their transform (or MovePosition / MoveRotation) and push dynamic
// bodies without being pushed. The colliders of this object and of children without a body
// of their own form its shape; the centre of mass is the object's origin.
//
// Setting the transform of a dynamic body teleports it (velocity kept). Scene values may be
// changed at any time; they are read in every step.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct BodyRecord;

// How AddForce and AddTorque read their vector.
enum class ForceMode {
    Force,           // continuous, in newtons: applied over the next step, divided by mass
    Acceleration,    // continuous, ignores mass
    Impulse,         // instant, newton-seconds: divided by mass
    VelocityChange,  // instant, ignores mass
};

// Axes a body may not move along or turn about.
enum class RigidbodyConstraints : unsigned {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6),
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
inline bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) == static_cast<unsigned>(flag);
}

class Rigidbody : public Component {
public:
    // Scene values.
    float mass = 1.0f;
    float drag = 0.0f;          // linear: velocity loses drag x step time of itself per step
    float angularDrag = 0.05f;  // the same for the angular velocity
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    // Velocity, world space.
    Vec3 Velocity() const;
    void SetVelocity(const Vec3& velocity);
    Vec3 AngularVelocity() const;  // radians per second
    void SetAngularVelocity(const Vec3& velocity);
    float Speed() const { return Magnitude(Velocity()); }

    // Forces; continuous ones accumulate until the next step.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    // Pose. MovePosition / MoveRotation take effect in the next step (a kinematic body sweeps
    // there and pushes what is in its way); SetPosition / SetRotation teleport at once.
    Vec3 Position() const;
    Quat Rotation() const;
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);
    void SetPosition(const Vec3& position);
    void SetRotation(const Quat& rotation);

    bool InWorld() const { return record_ != nullptr; }

    // Engine hooks.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Physics;
    friend struct PhysicsImpl;
    BodyRecord* record_ = nullptr;

    // Kept while the body is out of the world, and handed to it when it enters.
    Vec3 velocity_{0, 0, 0};
    Vec3 angularVelocity_{0, 0, 0};

    // Accumulated until the next step.
    Vec3 force_{0, 0, 0};         // newtons
    Vec3 acceleration_{0, 0, 0};  // m/s^2
    Vec3 torque_{0, 0, 0};
    Vec3 angularAcceleration_{0, 0, 0};
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    Vec3 movePosition_{0, 0, 0};
    Quat moveRotation_{1, 0, 0, 0};
};

}  // namespace engine
