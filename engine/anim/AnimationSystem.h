#pragma once
// Advances every enabled animator in the animation phase of a frame: first the state machines
// of all animators (states, transitions, curves, events, state hooks), then their IK passes.
// Animators advance in the order they were enabled. It also keeps the named controllers and
// the state-hook factories that JSON controllers refer to.

#include "engine/anim/AnimatorController.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Animator;
class Context;
class StateMachineBehaviour;

class AnimationSystem {
public:
    // Makes a state hook from its JSON parameters.
    using BehaviourFactory =
        std::function<std::unique_ptr<StateMachineBehaviour>(Context&, const nlohmann::json& params)>;

    explicit AnimationSystem(Context& ctx);
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;
    ~AnimationSystem();

    // The frame step. `dt` is the scaled frame delta; animators in unscaled mode read the
    // unscaled delta from the clock.
    void Advance(float dt);

    // Controllers by name.
    void RegisterController(std::shared_ptr<const AnimatorController> controller);
    std::shared_ptr<const AnimatorController> FindController(std::string_view name) const;
    // Loads, builds and registers a JSON controller file; false with `error` on failure.
    bool LoadController(const std::string& path, std::string& error);

    // State hooks by type name, for controllers loaded from JSON.
    void RegisterBehaviour(std::string type, BehaviourFactory factory);
    std::unique_ptr<StateMachineBehaviour> MakeBehaviour(const std::string& type,
                                                         const nlohmann::json& params);

    // Registration (Animator::OnEnable / OnDisable).
    void Register(Animator& animator);
    void Unregister(Animator& animator);
    int AnimatorCount() const;

    Context& Ctx() const { return ctx_; }

private:
    Context& ctx_;
    std::vector<Animator*> animators_;  // enable order; null slots while advancing
    bool advancing_ = false;
    bool holes_ = false;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers_;
    std::map<std::string, BehaviourFactory, std::less<>> factories_;
};

}  // namespace engine
