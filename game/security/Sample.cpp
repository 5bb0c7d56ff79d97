/*
 * Resets one animator trigger, found by its name's hash, on state entry.
 */
#include "game/security/Sample.h"

#include "engine/anim/Animator.h"

void Sample::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    animator.ResetTrigger(engine::Animator::StringToHash("Hit"));
}
