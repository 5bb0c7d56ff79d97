/*
 * Steps the registered animators once per frame and keeps the lookup tables for controllers and
 * state hooks. Hooks may enable or disable animators in the middle of a step, so the list is only
 * appended to or blanked while Advance runs, and is compacted afterwards. Animators call back into
 * the tables when they look up a controller by name or build state hooks by type.
 */
#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animator.h"
#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

AnimationSystem::AnimationSystem(Context& ctx) : ctx_(ctx) { animators_.reserve(64); }

AnimationSystem::~AnimationSystem() = default;

void AnimationSystem::Advance(float dt) {
    const float unscaled = ctx_.time ? ctx_.time->UnscaledDeltaTime() : dt;
    advancing_ = true;
    // Animators enabled by a hook during the step wait for the next frame.
    const std::size_t count = animators_.size();
    // Indexed, because a Register from a hook can reallocate the vector. A slot blanked by
    // Unregister is skipped, in the IK loop as well.
    for (std::size_t i = 0; i < count; ++i)
        if (Animator* a = animators_[i]) a->AdvanceStateMachines(dt, unscaled);
    // The IK pass runs once every state machine has stepped, so it reads this frame's states.
    for (std::size_t i = 0; i < count; ++i)
        if (Animator* a = animators_[i]) a->RunIKPass();
    advancing_ = false;
    if (holes_) {
        animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
        holes_ = false;
    }
}

// Registering twice has no effect, so an animator steps once per frame.
void AnimationSystem::Register(Animator& animator) {
    if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end())
        animators_.push_back(&animator);
}

void AnimationSystem::Unregister(Animator& animator) {
    auto it = std::find(animators_.begin(), animators_.end(), &animator);
    if (it == animators_.end()) return;
    if (advancing_) {
        *it = nullptr;
        // Erasing now would shift later animators down under the running loop and skip one;
        // Advance removes the null slots at the end.
        holes_ = true;
    } else {
        animators_.erase(it);
    }
}

// Blanked slots are left out, so the count is right even during a step.
int AnimationSystem::AnimatorCount() const {
    return static_cast<int>(
        std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

void AnimationSystem::RegisterController(std::shared_ptr<const AnimatorController> controller) {
    if (!controller) return;
    if (!controller->Built()) {
        ctx_.log->Error("AnimationSystem: controller '" + controller->Name() + "' has not been built");
        return;
    }
    // A controller of the same name is replaced in the table; animators holding the old one share
    // its ownership and keep it. The name is read before the assignment empties `controller`.
    controllers_[controller->Name()] = std::move(controller);
}

std::shared_ptr<const AnimatorController> AnimationSystem::FindController(std::string_view name) const {
    auto it = controllers_.find(name);
    return it == controllers_.end() ? nullptr : it->second;
}

bool AnimationSystem::LoadController(const std::string& path, std::string& error) {
    auto controller = AnimatorController::LoadFile(path, error);
    if (!controller) {
        ctx_.log->Error(error);
        return false;
    }
    RegisterController(std::move(controller));
    return true;
}

void AnimationSystem::RegisterBehaviour(std::string type, BehaviourFactory factory) {
    factories_[std::move(type)] = std::move(factory);
}

// Null means an unknown type or an empty factory; Animator::Bind then warns and goes on without
// that hook.
std::unique_ptr<StateMachineBehaviour> AnimationSystem::MakeBehaviour(const std::string& type,
                                                                      const nlohmann::json& params) {
    auto it = factories_.find(type);
    if (it == factories_.end() || !it->second) return nullptr;
    return it->second(ctx_, params);
}

}  // namespace engine
