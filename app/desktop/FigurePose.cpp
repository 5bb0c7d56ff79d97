#include "app/desktop/FigurePose.h"

#include "engine/anim/Animator.h"
#include "engine/core/Transform.h"
#include "game/player/StateManager.h"
#include "game/security/Enemy.h"

#include <algorithm>
#include <cmath>

namespace cellbreak::desktop {

namespace {

using engine::Vec3;

constexpr float kPi = 3.14159265f;

// Layers of the player's controller and of the guard's (see content/anim).
constexpr int kPlayerBase = 0, kPlayerPunch = 2, kPlayerBat = 3;
constexpr int kGuardBase = 0, kGuardHit = 1, kGuardAttack = 2;

float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

float Frac(float x) { return x - std::floor(x); }

// Time into a state that does not loop, held at its end.
float Once(const engine::AnimatorStateInfo& info) { return std::clamp(info.normalizedTime, 0.0f, 1.0f); }

// Arms hang a little away from the body with soft elbows.
void Rest(HumanPose& p) {
    p.leftArm = {4, 7, 0, 12};
    p.rightArm = {4, 7, 0, 12};
    p.leftLeg = {0, 2, 0, 3};
    p.rightLeg = {0, 2, 0, 3};
}

// A walk or run cycle at `phase` (0 to 1) with `amount` from 0 (standing) through 0.5
// (walking) to 1 (running).
void Gait(HumanPose& p, float phase, float amount) {
    if (amount <= 0.01f) return;
    const float run = Smooth(0.5f, 1.0f, amount);
    const float stride = (22 + 16 * run) * std::min(amount * 2, 1.0f);
    const float s = std::sin(2 * kPi * phase);
    const float c = std::cos(2 * kPi * phase);
    p.leftLeg.pitch = stride * s;
    p.rightLeg.pitch = -stride * s;
    // The knee folds while the leg swings forward, and less on the standing leg.
    p.leftLeg.bend = 6 + (25 + 45 * run) * std::max(0.0f, c);
    p.rightLeg.bend = 6 + (25 + 45 * run) * std::max(0.0f, -c);
    p.leftArm.pitch = -stride * 0.8f * s + 4;
    p.rightArm.pitch = stride * 0.8f * s + 4;
    p.leftArm.bend = p.rightArm.bend = 15 + 70 * run;
    p.lean = 3 + 12 * run;
    p.twist = 6 * s * (0.5f + run);
}

// Deep knees and a forward lean; a slower, shorter step when moving.
void Crouch(HumanPose& p, float phase, float amount) {
    const float moving = std::min(amount * 2, 1.0f);
    const float s = std::sin(2 * kPi * phase);
    p.leftLeg = {62 + 16 * moving * s, 5, 0, 105 - 10 * moving * s};
    p.rightLeg = {62 - 16 * moving * s, 5, 0, 105 + 10 * moving * s};
    p.lean = 28;
    p.headPitch = -18;  // eyes up ahead, not on the floor
    p.leftArm = {30 - 10 * moving * s, 10, 0, 45};
    p.rightArm = {30 + 10 * moving * s, 10, 0, 45};
}

// A one-handed swing with the right arm over normalised time t: wind up to the right, strike
// across the front (the hit frame, near 0.45, is where the weapon passes in front), follow
// through to the left, then back to rest. `variant` 1 is the backhand, 2 comes down from above.
void Swing(HumanPose& p, float t, int variant) {
    const float up = Smooth(0.0f, 0.3f, t) * (1 - Smooth(0.7f, 1.0f, t));  // arm raised
    const float sweep = Smooth(0.3f, 0.6f, t);                             // 0 wound up, 1 through
    p.weaponRaise = up;
    if (variant == 2) {
        // Overhead: up and back, then down in front.
        p.rightArm.pitch = p.rightArm.pitch * (1 - up) + up * (160 - 110 * sweep);
        p.rightArm.spread = 10 * up;
        p.rightArm.bend = 20 * up + (1 - up) * p.rightArm.bend;
        p.lean += up * (-8 + 22 * sweep);
    } else {
        const float side = variant == 1 ? -1.0f : 1.0f;
        p.rightArm.pitch = p.rightArm.pitch * (1 - up) + up * 85;
        p.rightArm.yaw = up * side * (75 - 140 * sweep);
        p.rightArm.bend = p.rightArm.bend * (1 - up) + up * 15;
        p.twist += up * side * (-30 + 65 * sweep);
    }
    p.leftArm.pitch += 25 * up;
    p.leftArm.bend += 40 * up;
}

// A jab with one arm: cocked, thrown straight out at about 0.4, pulled back.
void Jab(LimbPose& arm, HumanPose& p, float t, float side) {
    const float guard = Smooth(0.0f, 0.2f, t) * (1 - Smooth(0.75f, 1.0f, t));
    const float out = Smooth(0.2f, 0.42f, t) * (1 - Smooth(0.5f, 0.8f, t));
    arm.pitch = arm.pitch * (1 - guard) + guard * (55 + 35 * out);
    arm.bend = arm.bend * (1 - guard) + guard * (120 - 115 * out);
    arm.yaw = -side * 12 * guard;
    p.twist += side * 25 * out;
    p.lean += 8 * out;
}

// Whole-body collapse: knees buckle, then the body goes down backward.
void Collapse(HumanPose& p, float t, float direction) {
    const float buckle = Smooth(0.0f, 0.35f, t);
    p.leftLeg.pitch = p.rightLeg.pitch = 25 * buckle;
    p.leftLeg.bend = p.rightLeg.bend = 60 * buckle;
    p.fall = direction * 88 * Smooth(0.2f, 0.75f, t);
    p.leftArm = {40 * buckle, 35 * buckle, 0, 20};
    p.rightArm = {40 * buckle, 35 * buckle, 0, 20};
    p.headPitch = -20 * buckle;
}

Vec3 ToFigure(const engine::Animator& animator, const Vec3& world) {
    return animator.GetTransform().InverseTransformPoint(world);
}

// Right-handed rotation matrices about the axes, degrees.
glm::mat3 RotX(float deg) {
    const float r = glm::radians(deg), c = std::cos(r), s = std::sin(r);
    return glm::mat3(1, 0, 0, 0, c, s, 0, -s, c);
}
glm::mat3 RotY(float deg) {
    const float r = glm::radians(deg), c = std::cos(r), s = std::sin(r);
    return glm::mat3(c, 0, -s, 0, 1, 0, s, 0, c);
}
glm::mat3 RotZ(float deg) {
    const float r = glm::radians(deg), c = std::cos(r), s = std::sin(r);
    return glm::mat3(c, s, 0, -s, c, 0, 0, 0, 1);
}

// A limb's upper direction and its lower direction (after the bend), in the frame it hangs
// from. `side` is -1 for the left, +1 for the right; `knee` bends backward instead of forward.
void LimbDirections(const LimbPose& l, float side, bool knee, Vec3& upper, Vec3& lower) {
    // Pitch forward: rotating "down" toward +z is a negative turn about +x.
    const glm::mat3 place = RotY(l.yaw) * RotZ(side * l.spread) * RotX(-l.pitch);
    upper = place * Vec3{0, -1, 0};
    lower = place * (RotX(knee ? l.bend : -l.bend) * Vec3{0, -1, 0});
}

// Two-bone reach from `root` toward `goal`: the middle joint bends toward `pole`.
Vec3 ReachMiddle(const Vec3& root, const Vec3& goal, float a, float b, const Vec3& pole) {
    Vec3 d = goal - root;
    float len = glm::length(d);
    if (len < 1e-4f) return root + glm::normalize(pole) * a;
    len = std::clamp(len, std::abs(a - b) + 1e-3f, a + b - 1e-3f);
    d = glm::normalize(d);
    const float along = (a * a - b * b + len * len) / (2 * len);
    const float out = std::sqrt(std::max(a * a - along * along, 0.0f));
    Vec3 bendDir = pole - d * glm::dot(pole, d);
    if (glm::length(bendDir) < 1e-4f) bendDir = Vec3{0, -1, 0} - d * d.y;
    if (glm::length(bendDir) < 1e-4f) bendDir = Vec3{1, 0, 0};
    return root + d * along + glm::normalize(bendDir) * out;
}

}  // namespace

float FigureJoints::RightArmRaise() const {
    const Vec3 upper = glm::normalize(elbow[1] - shoulder[1]);
    return glm::degrees(std::acos(std::clamp(glm::dot(upper, Vec3{0, -1, 0}), -1.0f, 1.0f)));
}

HumanPose PosePlayer(const engine::Animator& animator, const StateManager& states, bool dead, float time) {
    HumanPose p;
    Rest(p);
    p.bat = states._batEquipped;
    const engine::AnimatorStateInfo base = animator.GetCurrentAnimatorStateInfo(kPlayerBase);
    const float forward = std::clamp(std::abs(animator.GetFloat("Forward")), 0.0f, 1.0f);
    // The locomotion states loop once a second; a run takes longer strides more often.
    const float phase = Frac(base.normalizedTime * (forward > 0.75f ? 1.4f : 1.0f));
    if (base.IsName("Break Neck")) {
        // Behind the guard, leaning in with both hands on its head (the IK goals); the snap at
        // the neck-break frame is a sharp twist of the shoulders.
        const float t = Once(base);
        p.lean = 18 * Smooth(0.0f, 0.15f, t) * (1 - Smooth(0.85f, 1.0f, t));
        p.leftLeg = {14, 6, 0, 22};
        p.rightLeg = {-8, 6, 0, 10};
        p.twist = 22 * Smooth(0.52f, 0.58f, t) * (1 - Smooth(0.7f, 0.9f, t));
        p.leftArm = {70, 10, 0, 60};
        p.rightArm = {70, 10, 0, 60};
    } else if (base.IsName("Crouch Locomotion") || states._crouching) {
        Crouch(p, Frac(base.normalizedTime), forward);
    } else if (forward > 0.01f) {
        Gait(p, phase, forward);
    } else {
        p.lean = 1.5f * std::sin(2 * kPi * time / 4);  // breathing
    }
    const engine::AnimatorStateInfo bat = animator.GetCurrentAnimatorStateInfo(kPlayerBat);
    if (bat.IsName("1") || bat.IsName("2") || bat.IsName("3")) {
        const int variant = bat.IsName("1") ? 0 : bat.IsName("2") ? 1 : 2;
        Swing(p, Once(bat), variant);
    }
    const engine::AnimatorStateInfo punch = animator.GetCurrentAnimatorStateInfo(kPlayerPunch);
    if (punch.IsName("Punch 1")) Jab(p.rightArm, p, Once(punch), 1);
    if (punch.IsName("Punch 2")) Jab(p.leftArm, p, Once(punch), -1);
    // Hand goals the IK pass set this frame, in figure space.
    using engine::AvatarIKGoal;
    p.leftHandWeight = std::clamp(animator.GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.0f, 1.0f);
    p.rightHandWeight = std::clamp(animator.GetIKPositionWeight(AvatarIKGoal::RightHand), 0.0f, 1.0f);
    if (p.leftHandWeight > 0)
        p.leftHandGoal = ToFigure(animator, animator.GetIKPosition(AvatarIKGoal::LeftHand));
    if (p.rightHandWeight > 0)
        p.rightHandGoal = ToFigure(animator, animator.GetIKPosition(AvatarIKGoal::RightHand));
    if (dead) {
        p.leftHandWeight = p.rightHandWeight = 0;
        Collapse(p, 1, 1);
    }
    return p;
}

HumanPose PoseGuard(const engine::Animator& animator, const Enemy& guard, float time) {
    HumanPose p;
    Rest(p);
    p.baton = guard._enemyAttackType == EnemyAttackType::Danda;
    const engine::AnimatorStateInfo base = animator.GetCurrentAnimatorStateInfo(kGuardBase);
    const float speed = std::clamp(animator.GetFloat("Speed"), 0.0f, 1.0f);
    if (base.IsName("Death")) {
        Collapse(p, Once(base), 1);
        return p;
    }
    if (base.IsName("Taken Down")) {
        // Held from behind: a struggle with the arms up at the hands on its head, the neck
        // snapped at the player's neck-break frame, then a fall forward.
        const float t = Once(base);
        const float held = 1 - Smooth(0.68f, 0.74f, t);
        p.leftArm = {60 * held, 30, 0, 90 * held};
        p.rightArm = {60 * held, 30, 0, 90 * held};
        p.headYaw = held * 12 * std::sin(2 * kPi * t * 6);
        p.headPitch = -15 * held;
        p.headRoll = 55 * Smooth(0.68f, 0.71f, t);
        const float down = Smooth(0.74f, 1.0f, t);
        p.leftLeg.pitch = p.rightLeg.pitch = 30 * down;
        p.leftLeg.bend = p.rightLeg.bend = 70 * down;
        p.fall = -85 * Smooth(0.8f, 1.0f, t);
        return p;
    }
    if (base.IsName("Walk") || base.IsName("Run")) {
        Gait(p, Frac(base.normalizedTime), std::max(speed, base.IsName("Run") ? 0.8f : 0.5f));
    } else if (!guard._localAlertStatus && !guard._playerInSight) {
        // Waiting at a post or a patrol point: it looks around, once each way per idle loop.
        p.headYaw = 55 * std::sin(2 * kPi * Frac(base.normalizedTime));
        p.twist = 0.25f * p.headYaw;
        p.lean = 1.5f * std::sin(2 * kPi * time / 4);
    } else {
        // Alerted but standing: squared up, fists raised.
        p.leftArm = {50, 12, 0, 100};
        p.rightArm = {50, 12, 0, 100};
        p.lean = 8;
    }
    const engine::AnimatorStateInfo attack = animator.GetCurrentAnimatorStateInfo(kGuardAttack);
    if (attack.IsName("Punch Combo")) Jab(p.rightArm, p, Once(attack), 1);
    if (attack.IsName("Bat Combo")) Swing(p, Once(attack), 2);
    const engine::AnimatorStateInfo hit = animator.GetCurrentAnimatorStateInfo(kGuardHit);
    if (hit.IsName("Hit Reaction")) {
        const float k = std::sin(kPi * Once(hit));
        p.lean -= 22 * k;
        p.headPitch -= 25 * k;
        p.leftArm.spread += 25 * k;
        p.rightArm.spread += 25 * k;
    }
    return p;
}

FigureJoints SolveJoints(const HumanPose& pose, const FigureBuild& b) {
    FigureJoints j;
    // Legs from the hips (pelvis at the origin for now).
    float lowest = 0;
    const LimbPose* legs[2] = {&pose.leftLeg, &pose.rightLeg};
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;
        Vec3 upper, lower;
        LimbDirections(*legs[i], side, true, upper, lower);
        j.hip[i] = {side * b.hipHalf, 0, 0};
        j.knee[i] = j.hip[i] + upper * b.thigh;
        j.ankle[i] = j.knee[i] + lower * b.shin;
        lowest = std::min(lowest, j.ankle[i].y - b.ankle);
    }
    // The lower foot stands on the ground.
    const Vec3 lift{0, -lowest, 0};
    j.pelvis = lift;
    for (int i = 0; i < 2; ++i) {
        j.hip[i] += lift;
        j.knee[i] += lift;
        j.ankle[i] += lift;
        j.toe[i] = Vec3{j.ankle[i].x, std::max(j.ankle[i].y - b.ankle, 0.0f), j.ankle[i].z + b.foot};
    }

    // Torso: lean, twist and roll about the pelvis.
    const glm::mat3 torso = RotY(-pose.twist) * RotZ(-pose.roll) * RotX(pose.lean);
    j.chest = j.pelvis + torso * Vec3{0, b.spine, 0};
    j.neck = j.pelvis + torso * Vec3{0, b.spine + b.neck, 0};
    const glm::mat3 head = torso * RotY(-pose.headYaw) * RotZ(-pose.headRoll) * RotX(pose.headPitch);
    j.head = j.neck + head * Vec3{0, b.headRadius, 0.01f};

    const LimbPose* arms[2] = {&pose.leftArm, &pose.rightArm};
    const Vec3 goals[2] = {pose.leftHandGoal, pose.rightHandGoal};
    const float weights[2] = {pose.leftHandWeight, pose.rightHandWeight};
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;
        j.shoulder[i] = j.pelvis + torso * Vec3{side * b.shoulderHalf, b.spine - 0.05f, 0};
        Vec3 upper, lower;
        LimbDirections(*arms[i], side, false, upper, lower);
        j.elbow[i] = j.shoulder[i] + torso * upper * b.upperArm;
        j.hand[i] = j.elbow[i] + torso * lower * b.forearm;
        if (weights[i] > 0) {
            const Vec3 goal = j.hand[i] + (goals[i] - j.hand[i]) * weights[i];
            const Vec3 pole = torso * Vec3{side * 0.7f, -1, -0.3f};
            j.elbow[i] = ReachMiddle(j.shoulder[i], goal, b.upperArm, b.forearm, pole);
            const Vec3 toGoal = goal - j.elbow[i];
            const float len = glm::length(toGoal);
            j.hand[i] = len > 1e-4f ? j.elbow[i] + toGoal * (b.forearm / len) : goal;
        }
    }
    // The weapon leaves the hand along the forearm, hanging down at rest and in line with the
    // whole arm when raised.
    const Vec3 forearm = glm::normalize(j.hand[1] - j.elbow[1]);
    const Vec3 arm = glm::normalize(j.hand[1] - j.shoulder[1]);
    const Vec3 hang = glm::normalize(Vec3{0, -1, 0.35f});
    const float raise = std::clamp(pose.weaponRaise, 0.0f, 1.0f);
    Vec3 dir =
        glm::normalize(hang * (1 - raise) + (arm * 0.6f + forearm * 0.4f) * raise + Vec3{0, 0.001f, 0});
    j.weaponTip = j.hand[1] + dir * b.weapon;

    // A fall turns everything about the feet.
    if (std::abs(pose.fall) > 0.01f) {
        const glm::mat3 fall = RotX(-pose.fall);
        const Vec3 pivot{0, 0, 0};
        auto turn = [&](Vec3& v) { v = pivot + fall * (v - pivot); };
        for (Vec3* v : {&j.pelvis, &j.chest, &j.neck, &j.head, &j.weaponTip}) turn(*v);
        for (int i = 0; i < 2; ++i)
            for (Vec3* v :
                 {&j.shoulder[i], &j.elbow[i], &j.hand[i], &j.hip[i], &j.knee[i], &j.ankle[i], &j.toe[i]})
                turn(*v);
        // Keep the lowest point on the floor.
        float low = 1e9f;
        for (const Vec3* v : {&j.pelvis, &j.chest, &j.head}) low = std::min(low, v->y - 0.12f);
        for (int i = 0; i < 2; ++i)
            for (const Vec3* v : {&j.hand[i], &j.knee[i], &j.ankle[i], &j.toe[i]})
                low = std::min(low, v->y - 0.05f);
        const Vec3 up{0, -low, 0};
        for (Vec3* v : {&j.pelvis, &j.chest, &j.neck, &j.head, &j.weaponTip}) *v += up;
        for (int i = 0; i < 2; ++i)
            for (Vec3* v :
                 {&j.shoulder[i], &j.elbow[i], &j.hand[i], &j.hip[i], &j.knee[i], &j.ankle[i], &j.toe[i]})
                *v += up;
    }
    return j;
}

}  // namespace cellbreak::desktop
