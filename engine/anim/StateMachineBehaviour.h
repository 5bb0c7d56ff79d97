#pragma once
// A hook attached to an animator state. Each animator owns its own instances; the animator
// calls them in the animation phase: enter when the state starts (at the start of a blend into
// it), update every frame it runs, exit when it ends (at the end of a blend out of it).

namespace engine {

class Animator;
struct AnimatorStateInfo;

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/,
                              int /*layerIndex*/) {}
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/,
                               int /*layerIndex*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layerIndex*/) {
    }
};

}  // namespace engine
