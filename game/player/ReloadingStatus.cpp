/*
 * Mirrors one animator state into a bool parameter: entry sets it and exit clears it, so the flag
 * needs no timer of its own.
 */
#include "game/player/ReloadingStatus.h"

#include "engine/anim/Animator.h"
#include "game/player/AnimatorHashes.h"

void ReloadingStatus::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& /*state*/,
                                   int /*layerIndex*/) {
    animator.SetBool(AnimatorHashes::_reloading, true);
}

void ReloadingStatus::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& /*state*/,
                                  int /*layerIndex*/) {
    animator.SetBool(AnimatorHashes::_reloading, false);
}
