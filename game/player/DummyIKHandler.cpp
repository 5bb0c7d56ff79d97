/*
 * Pulls a figure's hands toward two targets during the animator's IK pass and plays one sound on
 * an animation event. Start fetches the animator and audio source and logs the figure's position;
 * without an animator the IK pass does nothing.
 */
#include "game/player/DummyIKHandler.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/player/AnimatorHashes.h"

#include <string>

namespace {

// Weights are written even without a target, so the goal still follows the curve; only the
// position and rotation are left alone.
void DriveHand(engine::Animator& anim, engine::AvatarIKGoal goal, const engine::Transform* target,
               float weight) {
    anim.SetIKPositionWeight(goal, weight);
    anim.SetIKRotationWeight(goal, weight);
    if (!target) return;
    anim.SetIKPosition(goal, target->Position());
    anim.SetIKRotation(goal, target->Rotation());
}

}  // namespace

void DummyIKHandler::Start() {
    _anim = GetComponent<engine::Animator>();
    _audioSource = GetComponent<engine::AudioSource>();
    const engine::Vec3 p = GetTransform().Position();
    Ctx().log->Info("(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) +
                    ")");
}

void DummyIKHandler::OnAnimatorIK(int /*layerIndex*/) {
    if (!_anim) return;
    // Both weight fields are overwritten from the animation's curves on each pass, so values set
    // in the scene last only until the first one.
    _leftHandIKWeight = _anim->GetFloat(AnimatorHashes::_leftHandIKWeight);
    _rightHandIKWeight = _anim->GetFloat(AnimatorHashes::_rightHandIKWeight);
    DriveHand(*_anim, engine::AvatarIKGoal::LeftHand, _leftHandIKTarget, _leftHandIKWeight);
    DriveHand(*_anim, engine::AvatarIKGoal::RightHand, _rightHandIKTarget, _rightHandIKWeight);
}

void DummyIKHandler::OnAnimationEvent(std::string_view function) {
    if (function == "NeckBreak") NeckBreak();
}

void DummyIKHandler::NeckBreak() {
    if (_audioSource && _neckBreakAudioClip) _audioSource->PlayOneShot(_neckBreakAudioClip);
}
