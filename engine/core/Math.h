#pragma once
// Vector and rotation types and the scalar helpers game code uses.
// Conventions: +Z is forward, +Y is up, +X is right; angles in degrees at the API.

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

// RGBA colour, components 0 to 1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

namespace Vectors {
inline Vec3 Forward() { return {0, 0, 1}; }
inline Vec3 Back() { return {0, 0, -1}; }
inline Vec3 Up() { return {0, 1, 0}; }
inline Vec3 Down() { return {0, -1, 0}; }
inline Vec3 Right() { return {1, 0, 0}; }
inline Vec3 Left() { return {-1, 0, 0}; }
inline Vec3 Zero() { return {0, 0, 0}; }
inline Vec3 One() { return {1, 1, 1}; }
}  // namespace Vectors

// Identity rotation.
inline Quat QuatIdentity() { return Quat(1, 0, 0, 0); }

// Rotation from Euler angles in degrees, applied Z, then X, then Y (yaw last).
Quat Euler(const Vec3& degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3{x, y, z}); }
// Euler angles in degrees (each 0 to 360) of a rotation, inverse of Euler().
Vec3 EulerAngles(const Quat& q);
// Rotation whose forward (+Z) points along `forward` with `up` as close to up as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vectors::Up());
// Rotation of `degrees` about `axis`.
Quat AngleAxis(float degrees, const Vec3& axis);
// Spherical interpolation, t clamped to [0, 1].
Quat Slerp(const Quat& a, const Quat& b, float t);
// Rotates `from` towards `to` by at most `maxDegrees`.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
// Angle in degrees between two rotations.
float Angle(const Quat& a, const Quat& b);
// Angle in degrees (0 to 180) between two vectors; 0 when either is zero.
float Angle(const Vec3& a, const Vec3& b);
// Signed angle in degrees from `from` to `to` about `axis`.
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);

// Vector helpers.
float Distance(const Vec3& a, const Vec3& b);
float Magnitude(const Vec3& v);
float SqrMagnitude(const Vec3& v);
// Unit vector, or zero for a (near) zero vector.
Vec3 Normalized(const Vec3& v);
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
Vec3 ClampMagnitude(const Vec3& v, float maxLength);
Vec3 Cross(const Vec3& a, const Vec3& b);
float Dot(const Vec3& a, const Vec3& b);

// Scalar helpers.
float Clamp(float v, float lo, float hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);
float MoveTowards(float current, float target, float maxDelta);
// t wrapped into [0, length).
float Repeat(float t, float length);
// t bounced between 0 and length.
float PingPong(float t, float length);
// Shortest difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);
Color LerpColor(const Color& a, const Color& b, float t);

// Integer bit mask over layers 0 to 31.
struct LayerMask {
    unsigned value = 0;
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
    static LayerMask Of(int layer) { return {layer >= 0 && layer < 32 ? 1u << layer : 0u}; }
    static LayerMask All() { return {~0u}; }
    LayerMask operator|(LayerMask o) const { return {value | o.value}; }
    bool operator==(const LayerMask&) const = default;
};

}  // namespace engine
