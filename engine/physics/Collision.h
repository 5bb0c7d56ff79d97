#pragma once
// What a component receives when its object starts touching another (OnCollisionEnter).
// The record is filled by the physics step and lives only for the duration of the call.

#include "engine/core/Math.h"

#include <array>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
    Vec3 point{0, 0, 0};   // on the other collider's surface
    Vec3 normal{0, 0, 0};  // unit, pointing from the other collider towards this one
    float separation = 0;  // negative while the surfaces overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    static constexpr int kMaxContacts = 4;

    // The other side.
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;  // the other collider's body, or null for a static collider

    // Velocity of this side relative to the other at the first contact (this minus other).
    Vec3 relativeVelocity{0, 0, 0};

    int contactCount = 0;
    std::array<ContactPoint, kMaxContacts> contacts{};
    const ContactPoint& GetContact(int index) const { return contacts[static_cast<std::size_t>(index)]; }
};

}  // namespace engine
