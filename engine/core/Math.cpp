#include "engine/core/Math.h"

namespace engine {

namespace {

// Below this length a vector counts as zero (no direction to normalize or look along).
constexpr float kEpsilon = 1e-5f;

float WrapDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    // fmod of a tiny negative value can round up to exactly 360.
    return d >= 360.0f ? 0.0f : d;
}

}  // namespace

Quat Euler(const Vec3& degrees) {
    const Quat qx = glm::angleAxis(degrees.x * kDeg2Rad, Vec3{1, 0, 0});
    const Quat qy = glm::angleAxis(degrees.y * kDeg2Rad, Vec3{0, 1, 0});
    const Quat qz = glm::angleAxis(degrees.z * kDeg2Rad, Vec3{0, 0, 1});
    // Roll first, then pitch, then yaw: the yaw always turns about the world's up.
    return glm::normalize(qy * qx * qz);
}

Vec3 EulerAngles(const Quat& q) {
    // For R = Ry * Rx * Rz: R[1][2] = -sin x, R[0][2] = sin y cos x, R[2][2] = cos y cos x,
    // R[1][0] = cos x sin z, R[1][1] = cos x cos z (row, column). GLM indexes [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const auto at = [&m](int row, int col) { return m[col][row]; };
    const float sx = std::clamp(-at(1, 2), -1.0f, 1.0f);
    float x, y, z;
    if (std::abs(sx) > 0.99999f) {
        // Looking straight up or down: yaw and roll turn about the same axis, so roll is 0.
        x = std::asin(sx);
        y = std::atan2(-at(2, 0), at(0, 0));
        z = 0;
    } else {
        x = std::asin(sx);
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    }
    return {WrapDegrees(x * kRad2Deg), WrapDegrees(y * kRad2Deg), WrapDegrees(z * kRad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    if (SqrMagnitude(forward) < kEpsilon * kEpsilon) return QuatIdentity();
    const Vec3 f = glm::normalize(forward);
    Vec3 right = glm::cross(up, f);
    if (SqrMagnitude(right) < kEpsilon * kEpsilon) {
        // `up` is parallel to `forward` (looking straight up or down): pitch with no yaw.
        Vec3 altUp = glm::cross(f, Vectors::Right());
        if (SqrMagnitude(altUp) < kEpsilon * kEpsilon) altUp = Vectors::Up();
        right = glm::cross(altUp, f);
    }
    right = glm::normalize(right);
    const Vec3 u = glm::cross(f, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, u, f)));
}

Quat AngleAxis(float degrees, const Vec3& axis) {
    const Vec3 n = Normalized(axis);
    if (n == Vectors::Zero()) return QuatIdentity();
    return glm::angleAxis(degrees * kDeg2Rad, n);
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle <= 0.0f) return to;
    return glm::slerp(from, to, Clamp01(maxDegrees / angle));
}

float Angle(const Quat& a, const Quat& b) {
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    // Nearly equal rotations read as 0 rather than a rounding-noise angle.
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

float Angle(const Vec3& a, const Vec3& b) {
    const float denom = std::sqrt(SqrMagnitude(a) * SqrMagnitude(b));
    if (denom < 1e-15f) return 0.0f;
    return std::acos(std::clamp(Dot(a, b) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
    const float angle = Angle(from, to);
    return Dot(axis, Cross(from, to)) < 0 ? -angle : angle;
}

float Distance(const Vec3& a, const Vec3& b) { return Magnitude(a - b); }
float Magnitude(const Vec3& v) { return std::sqrt(SqrMagnitude(v)); }
float SqrMagnitude(const Vec3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

Vec3 Normalized(const Vec3& v) {
    const float m = Magnitude(v);
    return m > kEpsilon ? v / m : Vectors::Zero();
}

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal) {
    const float sqr = SqrMagnitude(normal);
    if (sqr < 1e-15f) return v;
    return v - normal * (Dot(v, normal) / sqr);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    const Vec3 diff = target - current;
    const float d = Magnitude(diff);
    if (d <= maxDelta || d == 0.0f) return target;
    return current + diff / d * maxDelta;
}

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }

Vec3 ClampMagnitude(const Vec3& v, float maxLength) {
    const float sqr = SqrMagnitude(v);
    if (sqr <= maxLength * maxLength) return v;
    return v / std::sqrt(sqr) * maxLength;
}

Vec3 Cross(const Vec3& a, const Vec3& b) { return glm::cross(a, b); }
float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float Repeat(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    const float r = t - std::floor(t / length) * length;
    return r >= length || r < 0.0f ? 0.0f : r;
}

float PingPong(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    const float r = Repeat(t, length * 2.0f);
    return length - std::abs(r - length);
}

float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    if (!(deltaTime > 0.0f)) return current;
    // Critically damped spring, integrated with a rational approximation of exp(-omega dt).
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float goal = target;
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    const float shiftedTarget = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = shiftedTarget + (change + temp) * decay;
    // Never overshoot the goal.
    if ((goal - current > 0.0f) == (output > goal)) {
        output = goal;
        velocity = (output - goal) / deltaTime;
    }
    return output;
}

Color LerpColor(const Color& a, const Color& b, float t) {
    const float k = Clamp01(t);
    return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
}

}  // namespace engine
