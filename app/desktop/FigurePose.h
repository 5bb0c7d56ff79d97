#pragma once
// Poses of the articulated figures the desktop draws for the player and the guards. A pose is
// read every frame from the character's animator (its states, their normalised times and the
// parameters the game code sets) and from the flags the game keeps beside it; nothing here
// runs a state machine of its own, so the picture always shows what the animator plays.
//
// Figure space: metres, feet on y = 0, +z forward, +x to the figure's right.

#include "engine/core/Math.h"

class Enemy;
class StateManager;
namespace engine {
class Animator;
}

namespace cellbreak::desktop {

// One arm or leg: degrees. `pitch` swings it forward from hanging straight down, `spread`
// lifts it outward to the figure's side, `yaw` turns a raised limb about the vertical toward the
// figure's right and
// `bend` folds the elbow forward or the knee backward.
struct LimbPose {
    float pitch = 0, spread = 0, yaw = 0, bend = 0;
};

struct HumanPose {
    // Torso, degrees: lean forward, twist to the figure's left (positive) and roll to its right.
    float lean = 0, twist = 0, roll = 0;
    float headYaw = 0, headPitch = 0, headRoll = 0;
    LimbPose leftArm, rightArm, leftLeg, rightLeg;
    // The whole body rotated onto the ground about the feet, degrees (positive falls back).
    float fall = 0;
    // Hand goals in figure space with their weights (the take-down's hand IK).
    engine::Vec3 leftHandGoal{0, 0, 0}, rightHandGoal{0, 0, 0};
    float leftHandWeight = 0, rightHandWeight = 0;
    // Props: the bat in the right hand, a baton in the right hand, how far the held weapon is
    // drawn along the swing (0 hangs, 1 extends the arm).
    bool bat = false, baton = false;
    float weaponRaise = 0;
};

// Joint positions in figure space, solved from a pose.
struct FigureJoints {
    engine::Vec3 pelvis, chest, neck, head;
    engine::Vec3 shoulder[2], elbow[2], hand[2];  // [0] left, [1] right
    engine::Vec3 hip[2], knee[2], ankle[2], toe[2];
    // The held weapon's tip (from the right hand).
    engine::Vec3 weaponTip;
    // Degrees the right upper arm is raised from hanging (0) toward straight up (180).
    float RightArmRaise() const;
};

// Bone lengths of the standard figure, metres.
struct FigureBuild {
    float thigh = 0.44f, shin = 0.43f, ankle = 0.07f, foot = 0.2f;
    float spine = 0.5f, neck = 0.1f, headRadius = 0.12f;
    float shoulderHalf = 0.2f, hipHalf = 0.1f;
    float upperArm = 0.3f, forearm = 0.28f;
    float weapon = 0.75f;
};

// The player's pose from its animator and state flags at `time` seconds of game time.
HumanPose PosePlayer(const engine::Animator& animator, const StateManager& states, bool dead, float time);
// A guard's pose from its animator and its state.
HumanPose PoseGuard(const engine::Animator& animator, const Enemy& guard, float time);

// Solves the joints: legs first (the standing foot stays on the ground, which sets the pelvis
// height), then the torso, head and arms; hand goals with a weight pull the arms to them.
FigureJoints SolveJoints(const HumanPose& pose, const FigureBuild& build = {});

}  // namespace cellbreak::desktop
