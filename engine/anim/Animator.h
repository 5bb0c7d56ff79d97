#pragma once
// The animator component: runs an AnimatorController's state machines on its object.
// In the animation phase of every frame the AnimationSystem advances each enabled animator
// (states, transitions, curves, events, state hooks), then runs the IK pass, in which
// OnAnimatorIK(layer) lets the object's components place hand goals and the look-at.
// Parameters are addressed by StringToHash(name); the string overloads hash on the spot.

#include "engine/anim/AnimatorController.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Transform;

enum class AnimatorUpdateMode { Normal, UnscaledTime };

enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

enum class HumanBodyBones {
    Hips,
    LeftUpperLeg,
    RightUpperLeg,
    LeftLowerLeg,
    RightLowerLeg,
    LeftFoot,
    RightFoot,
    Spine,
    Chest,
    UpperChest,
    Neck,
    Head,
    LeftShoulder,
    RightShoulder,
    LeftUpperArm,
    RightUpperArm,
    LeftLowerArm,
    RightLowerArm,
    LeftHand,
    RightHand,
    LeftEye,
    RightEye,
    Jaw,
    Count
};
inline constexpr int kHumanBoneCount = static_cast<int>(HumanBodyBones::Count);
// The default child name of a bone ("Hips", "LeftHand", ...).
const char* HumanBoneName(HumanBodyBones bone);

// A layer's state as game code tests it.
struct AnimatorStateInfo {
    std::uint32_t shortNameHash = 0;
    std::uint32_t fullPathHash = 0;  // "Layer.State"
    std::uint32_t tagHash = 0;
    // Passes completed plus the fraction of the current one; keeps growing past 1 for a state
    // that does not loop.
    float normalizedTime = 0;
    float length = 0;  // seconds of one pass at the state's speed
    float speed = 1;
    bool loop = false;

    // Matches the state name or "Layer.State".
    bool IsName(std::string_view name) const;
    bool IsTag(std::string_view tag) const;
};

struct IKGoalState {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    float positionWeight = 0;
    float rotationWeight = 0;
};

struct LookAtState {
    Vec3 position{0, 0, 0};
    float weight = 0;
    float bodyWeight = 0;
    float headWeight = 1;
    float eyesWeight = 0;
    float clampWeight = 0.5f;
};

class Animator : public Component {
public:
    // Scene values.
    std::shared_ptr<const AnimatorController> controller;  // bound when the animator is enabled
    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    // Re-enabling normally restarts the default states with default parameters.
    bool keepStateOnDisable = false;
    // Child names searched by GetBoneTransform; the defaults are HumanBoneName().
    std::array<std::string, kHumanBoneCount> boneNames = DefaultBoneNames();

    // The one name-to-hash function for parameters, states and tags (32-bit FNV-1a).
    static constexpr std::uint32_t StringToHash(std::string_view name) {
        std::uint32_t h = 2166136261u;
        for (char c : name) {
            h ^= static_cast<unsigned char>(c);
            h *= 16777619u;
        }
        return h;
    }

    // Controller.
    // Replaces the controller (nullptr clears it) and restarts from its defaults. A controller
    // that has not been built is refused with an error line.
    void SetController(std::shared_ptr<const AnimatorController> newController);
    // Looks the controller up by name in the AnimationSystem's library.
    bool SetController(std::string_view name);
    const AnimatorController* Controller() const { return bound_.get(); }
    // Restarts every layer in its default state with default parameter values.
    void Rebind();

    // Parameters. Unknown hashes and wrong types are ignored with a warning (once per name).
    void SetFloat(std::uint32_t hash, float value);
    // Moves the float toward `value`, smoothed with a damping time, by one step of `deltaTime`.
    void SetFloat(std::uint32_t hash, float value, float dampTime, float deltaTime);
    float GetFloat(std::uint32_t hash) const;
    void SetBool(std::uint32_t hash, bool value);
    // Reads bools, and triggers (whether one is set).
    bool GetBool(std::uint32_t hash) const;
    void SetInteger(std::uint32_t hash, int value);
    int GetInteger(std::uint32_t hash) const;
    // A trigger stays set until a transition uses it or ResetTrigger clears it.
    void SetTrigger(std::uint32_t hash);
    void ResetTrigger(std::uint32_t hash);
    bool HasParameter(std::uint32_t hash) const;

    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
        SetFloat(StringToHash(name), value, dampTime, deltaTime);
    }
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }

    // Layers.
    int LayerCount() const { return static_cast<int>(layers_.size()); }
    std::string GetLayerName(int layer) const;
    int GetLayerIndex(std::string_view name) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    // States. A layer out of range reads as an empty state that matches no name.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The state being blended into; empty when not in a transition.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    // Switches to a state (by name or StringToHash of its name) at the next advance, starting
    // at `normalizedTime`. Layer -1 picks the first layer that has the state.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0);
    void Play(std::uint32_t stateHash, int layer = -1, float normalizedTime = 0);
    // Blends into a state at the next advance, over a fraction of the source state's length
    // (CrossFade) or over seconds (CrossFadeInFixedTime).
    void CrossFade(std::string_view state, float normalizedDuration, int layer = -1,
                   float normalizedTime = 0);
    void CrossFadeInFixedTime(std::string_view state, float seconds, int layer = -1,
                              float normalizedTime = 0);

    // Animation events: the event being delivered, during OnAnimationEvent; else nullptr.
    const AnimationEvent* CurrentAnimationEvent() const { return currentEvent_; }

    // State hooks. Instances the controller declares are made when it is bound. Scene-made
    // ones are kept by the animator and attached to the named state of every controller bound
    // (a missing state is reported at binding); returns the hook.
    StateMachineBehaviour* AddStateBehaviour(int layer, std::string_view state,
                                             std::unique_ptr<StateMachineBehaviour> behaviour);
    template <class T>
    T* GetBehaviour() const;
    template <class T>
    std::vector<T*> GetBehaviours() const;

    // IK, set during OnAnimatorIK. Weights fall back to 0 before each IK pass, so a goal holds
    // only while a component keeps setting it; the values stay readable after the frame.
    void SetIKPosition(AvatarIKGoal goal, const Vec3& position);
    void SetIKRotation(AvatarIKGoal goal, const Quat& rotation);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    Vec3 GetIKPosition(AvatarIKGoal goal) const { return Goal(goal).position; }
    Quat GetIKRotation(AvatarIKGoal goal) const { return Goal(goal).rotation; }
    float GetIKPositionWeight(AvatarIKGoal goal) const { return Goal(goal).positionWeight; }
    float GetIKRotationWeight(AvatarIKGoal goal) const { return Goal(goal).rotationWeight; }
    const IKGoalState& IKGoal(AvatarIKGoal goal) const { return Goal(goal); }
    void SetLookAtPosition(const Vec3& position) { lookAt_.position = position; }
    void SetLookAtWeight(float weight, float bodyWeight = 0, float headWeight = 1, float eyesWeight = 0,
                         float clampWeight = 0.5f);
    const LookAtState& LookAt() const { return lookAt_; }
    // Frames in which an IK pass has run on this animator.
    long long IKPassCount() const { return ikPasses_; }

    // Humanoid bones: the nearest descendant named by boneNames (or at that path when the
    // name holds a '/'), or nullptr.
    Transform* GetBoneTransform(HumanBodyBones bone) const;

    // Engine hooks.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Called by the AnimationSystem in the animation phase.
    void AdvanceStateMachines(float scaledDeltaTime, float unscaledDeltaTime);
    void RunIKPass();

private:
    struct Param {
        std::uint32_t hash = 0;
        AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
        float f = 0;
        int i = 0;
        bool b = false;
        float velocity = 0;  // damping state
    };
    // One running state of a layer.
    struct Playing {
        int state = -1;
        float seconds = 0;   // time into the state, scaled by speeds
        float previous = 0;  // normalised time at the start of this frame's step
        bool fresh = true;   // just entered: events at the start time fire inclusively
    };
    enum class PendingKind { None, Play, CrossFade };
    struct LayerRuntime {
        Playing current;
        Playing next;  // state >= 0 while blending
        float blendElapsed = 0;
        float blendDuration = 0;
        float weight = 1;
        bool needsEnter = true;  // the default state's enter hook runs at the first advance
        PendingKind pending = PendingKind::None;
        int pendingState = -1;
        float pendingTime = 0;
        float pendingBlend = 0;  // seconds
        // Hooks per state of the layer (owned by ownedBehaviours_ or sceneBehaviours_).
        std::vector<std::vector<StateMachineBehaviour*>> behaviours;
    };

    struct SceneBehaviour {
        int layer;
        std::string state;
        std::unique_ptr<StateMachineBehaviour> behaviour;
    };

    static std::array<std::string, kHumanBoneCount> DefaultBoneNames();
    // Binds `controller` when it changed (and nothing is being stepped).
    void EnsureBound();
    void Bind();
    void ResetState();
    Param* FindParam(std::uint32_t hash, AnimatorControllerParameterType type, bool allowTrigger = false);
    const Param* FindParam(std::uint32_t hash, AnimatorControllerParameterType type,
                           bool allowTrigger = false) const;
    void WarnOnce(std::uint32_t hash, std::string_view what) const;
    const IKGoalState& Goal(AvatarIKGoal goal) const;
    IKGoalState* MutableGoal(AvatarIKGoal goal);
    const AnimatorState& StateAt(int layer, int state) const;
    AnimatorStateInfo InfoFor(int layer, const Playing& playing) const;
    float Normalized(int layer, const Playing& playing) const;
    void Request(PendingKind kind, std::uint32_t stateHash, int layer, float normalizedTime, float blend,
                 bool blendIsNormalized);

    // The per-layer step, in order.
    void StepLayer(int layer, float dt);
    void ApplyPending(int layer);
    void AdvancePlaying(int layer, Playing& playing, float dt);
    void FireEvents(int layer, const Playing& playing);
    bool ConditionsHold(const std::vector<AnimatorCondition>& conditions) const;
    void ConsumeTriggers(const std::vector<AnimatorCondition>& conditions);
    bool ExitTimeReached(const AnimatorStateTransition& t, const AnimatorState& s, float previous, float now,
                         bool inclusive) const;
    void StartTransition(int layer, int destination, float offset, float durationSeconds);
    void EnterState(int layer, const Playing& playing);
    void ExitState(int layer, const Playing& playing);
    void UpdateState(int layer, const Playing& playing);
    const AnimatorStateTransition* ChooseTransition(int layer, bool inclusive) const;
    void WriteCurves(int layer);

    std::shared_ptr<const AnimatorController> bound_;
    std::vector<Param> params_;
    std::vector<LayerRuntime> layers_;
    std::vector<std::unique_ptr<StateMachineBehaviour>> ownedBehaviours_;  // made from the controller
    std::vector<SceneBehaviour> sceneBehaviours_;                          // added by AddStateBehaviour
    std::array<IKGoalState, 4> goals_{};
    LookAtState lookAt_;
    long long ikPasses_ = 0;
    const AnimationEvent* currentEvent_ = nullptr;
    bool advancing_ = false;
    bool registered_ = false;
    bool everEnabled_ = false;
    mutable std::vector<std::uint32_t> warned_;
};

template <class T>
T* Animator::GetBehaviour() const {
    for (const auto& b : ownedBehaviours_)
        if (auto* t = dynamic_cast<T*>(b.get())) return t;
    for (const auto& b : sceneBehaviours_)
        if (auto* t = dynamic_cast<T*>(b.behaviour.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Animator::GetBehaviours() const {
    std::vector<T*> out;
    for (const auto& b : ownedBehaviours_)
        if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
    for (const auto& b : sceneBehaviours_)
        if (auto* t = dynamic_cast<T*>(b.behaviour.get())) out.push_back(t);
    return out;
}

}  // namespace engine
