/*
 * Writes each shared animator hash again from the same name its header initializer uses, so
 * repeated calls change nothing and a renamed parameter must be edited in both places.
 */
#include "game/player/AnimatorHashes.h"

void AnimatorHashes::computeHashes() {
    _aim = Hash("Aim");
    _forward = Hash("Forward");
    _sideways = Hash("Sideways");
    _reloading = Hash("Reloading");
    _reload = Hash("Reload");
    _leftHandIkWeightHandle = Hash("LeftHandIKWeightOverride");
    _shoot = Hash("Shoot");
    _batCombo = Hash("Bat Combo");
    _punchCombo = Hash("Punch Combo");
    _crouching = Hash("Crouching");
    _leftHandIKWeight = Hash("IKWeightLeftHand");
    _rightHandIKWeight = Hash("IKWeightRightHand");
    _takeDown = Hash("TakeDown");
    _hit = Hash("Hit");
    _speed = Hash("Speed");
}
