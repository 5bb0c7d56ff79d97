/*
 * Plays a controller's state machines on one object. Bind builds per-layer runtime data from the
 * shared, read-only controller, and ResetState puts parameters and layers at their starting
 * values. Play and the cross-fades only leave a request on a layer. AdvanceStateMachines then
 * steps the layers in order, applying requests, moving time, writing curves, firing events and
 * choosing transitions. While it runs, advancing_ blocks rebinding, because hooks and event
 * handlers can call back into the animator. RunIKPass comes afterwards as a separate step.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Indexed by the numeric value of HumanBodyBones, so the order here must follow that enum.
constexpr const char* kBoneNames[kHumanBoneCount] = {"Hips",
                                                     "LeftUpperLeg",
                                                     "RightUpperLeg",
                                                     "LeftLowerLeg",
                                                     "RightLowerLeg",
                                                     "LeftFoot",
                                                     "RightFoot",
                                                     "Spine",
                                                     "Chest",
                                                     "UpperChest",
                                                     "Neck",
                                                     "Head",
                                                     "LeftShoulder",
                                                     "RightShoulder",
                                                     "LeftUpperArm",
                                                     "RightUpperArm",
                                                     "LeftLowerArm",
                                                     "RightLowerArm",
                                                     "LeftHand",
                                                     "RightHand",
                                                     "LeftEye",
                                                     "RightEye",
                                                     "Jaw"};

// Passes of a looping state that may fire events in one frame; a longer step skips the rest
// rather than flooding the object with calls.
constexpr int kMaxPassesPerStep = 8;

// The answer for a layer index out of range or a slot with no state.
const AnimatorStateInfo kNoState{};

}  // namespace

const char* HumanBoneName(HumanBodyBones bone) {
    const int i = static_cast<int>(bone);
    return i >= 0 && i < kHumanBoneCount ? kBoneNames[i] : "";
}

std::array<std::string, kHumanBoneCount> Animator::DefaultBoneNames() {
    std::array<std::string, kHumanBoneCount> names;
    for (int i = 0; i < kHumanBoneCount; ++i) names[i] = kBoneNames[i];
    return names;
}

// Matches the short name or the full path. Two zero hashes mean that no state is playing, and that
// matches no name.
bool AnimatorStateInfo::IsName(std::string_view name) const {
    if (shortNameHash == 0 && fullPathHash == 0) return false;
    const std::uint32_t h = Animator::StringToHash(name);
    return h == shortNameHash || h == fullPathHash;
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const {
    return (shortNameHash != 0 || fullPathHash != 0) && Animator::StringToHash(tag) == tagHash;
}

// Controller binding.

void Animator::Awake() { EnsureBound(); }

// The first enable needs no reset, since binding does one. Later enables restart the state machine
// unless keepStateOnDisable is set. The registered_ flag keeps the calls to the system paired.
void Animator::OnEnable() {
    if (everEnabled_ && !keepStateOnDisable && bound_) ResetState();
    everEnabled_ = true;
    EnsureBound();
    if (auto* system = Ctx().animation; system && !registered_) {
        system->Register(*this);
        registered_ = true;
    }
}

// Clearing registered_ makes a second call harmless, which OnDestroy relies on when the component
// was already disabled.
void Animator::OnDisable() {
    if (auto* system = Ctx().animation; system && registered_) system->Unregister(*this);
    registered_ = false;
}

void Animator::OnDestroy() { OnDisable(); }

// Takes effect at once outside the step. Inside it the pointer is only stored, and
// AdvanceStateMachines binds it when the layers are done.
void Animator::SetController(std::shared_ptr<const AnimatorController> newController) {
    controller = std::move(newController);
    EnsureBound();
}

// An unknown name logs a warning and leaves the present controller playing.
bool Animator::SetController(std::string_view name) {
    auto* system = Ctx().animation;
    auto found = system ? system->FindController(name) : nullptr;
    if (!found) {
        Ctx().log->Warning(
            fmt::format("Animator on '{}': no controller named '{}'", GetGameObject().Name(), name));
        return false;
    }
    SetController(std::move(found));
    return true;
}

void Animator::EnsureBound() {
    // Inside the step the change waits for the end of it, so no layer is pulled from under it.
    if (controller != bound_ && !advancing_) Bind();
}

// Discards the runtime data and builds it again for the current controller; with none, the
// animator is left with no layers. Hooks described by the controller are made afresh for this
// animator, with ownedBehaviours_ owning them and the layers holding raw pointers. Hooks added
// from code live in sceneBehaviours_, so they survive and are attached again.
void Animator::Bind() {
    if (controller && !controller->Built()) {
        Ctx().log->Error(fmt::format("Animator on '{}': controller '{}' has not been built",
                                     GetGameObject().Name(), controller->Name()));
        // Clearing it makes controller and bound_ equal, so EnsureBound does not retry and log the
        // same error each frame.
        controller = nullptr;
    }
    bound_ = controller;
    params_.clear();
    layers_.clear();
    ownedBehaviours_.clear();
    warned_.clear();
    if (!bound_) return;
    auto* system = Ctx().animation;
    layers_.resize(bound_->Layers().size());
    for (std::size_t l = 0; l < layers_.size(); ++l) {
        const auto& layer = bound_->Layers()[l];
        LayerRuntime& rt = layers_[l];
        rt.behaviours.resize(layer.states.size());
        for (std::size_t s = 0; s < layer.states.size(); ++s) {
            for (const auto& entry : layer.states[s].behaviours) {
                std::unique_ptr<StateMachineBehaviour> made;
                // A maker stored in the entry comes before the factory registered under its type
                // name.
                if (entry.make)
                    made = entry.make();
                else if (system)
                    made = system->MakeBehaviour(entry.type, entry.params);
                if (!made) {
                    Ctx().log->Warning(
                        fmt::format("Animator on '{}': no state behaviour type '{}' for state '{}'",
                                    GetGameObject().Name(), entry.type, layer.states[s].name));
                    continue;
                }
                rt.behaviours[s].push_back(made.get());
                ownedBehaviours_.push_back(std::move(made));
            }
        }
    }
    // The state is looked up by name again because its index may differ in the new controller. A
    // hook whose state is missing stays stored for a later bind.
    for (const SceneBehaviour& sb : sceneBehaviours_) {
        const int s =
            sb.layer >= 0 && sb.layer < LayerCount() ? bound_->Layers()[sb.layer].FindState(sb.state) : -1;
        if (s < 0) {
            Ctx().log->Warning(
                fmt::format("Animator on '{}': no state '{}' on layer {} for a state behaviour",
                            GetGameObject().Name(), sb.state, sb.layer));
            continue;
        }
        layers_[sb.layer].behaviours[s].push_back(sb.behaviour.get());
    }
    ResetState();
}

// Needs a bound controller. Parameters are rebuilt in the controller's order, which the
// parameterIndex lookups of conditions and curves depend on. No hooks run here: needsEnter leaves
// the first OnStateEnter to the next step. A request still waiting on a layer is dropped.
void Animator::ResetState() {
    params_.clear();
    for (const auto& p : bound_->Parameters()) {
        Param param;
        param.hash = p.nameHash;
        param.type = p.type;
        param.f = p.defaultFloat;
        param.i = p.defaultInt;
        // Only a Bool takes the default, so a trigger starts unset.
        param.b = p.type == AnimatorControllerParameterType::Bool && p.defaultBool;
        params_.push_back(param);
    }
    for (std::size_t l = 0; l < layers_.size(); ++l) {
        LayerRuntime& rt = layers_[l];
        // The values are the state index, the seconds played, the normalized time before the step,
        // and the flag for a state not stepped yet.
        rt.current = {bound_->Layers()[l].defaultStateIndex, 0, 0, true};
        rt.next = {};
        rt.blendElapsed = rt.blendDuration = 0;
        rt.weight = bound_->Layers()[l].weight;
        rt.needsEnter = true;
        rt.pending = PendingKind::None;
    }
}

// Refused during a step, because the reset would overwrite the playing states that StepLayer is
// working on.
void Animator::Rebind() {
    if (advancing_) {
        Ctx().log->Warning(fmt::format("Animator on '{}': Rebind ignored inside the animation step",
                                       GetGameObject().Name()));
        return;
    }
    EnsureBound();
    if (bound_) ResetState();
}

// Parameters.

void Animator::WarnOnce(std::uint32_t hash, std::string_view what) const {
    // One warning per hash until the next Bind clears the list, so a bad name used each frame does
    // not fill the log. Parameter and state hashes share the list.
    if (std::find(warned_.begin(), warned_.end(), hash) != warned_.end()) return;
    warned_.push_back(hash);
    Ctx().log->Warning(fmt::format("Animator on '{}': {}", GetGameObject().Name(), what));
}

// Binds first, so a setter works even before Awake has run. The const overload cannot bind and
// sees only what is bound already.
Animator::Param* Animator::FindParam(std::uint32_t hash, AnimatorControllerParameterType type,
                                     bool allowTrigger) {
    EnsureBound();
    return const_cast<Param*>(static_cast<const Animator*>(this)->FindParam(hash, type, allowTrigger));
}

const Animator::Param* Animator::FindParam(std::uint32_t hash, AnimatorControllerParameterType type,
                                           bool allowTrigger) const {
    for (const Param& p : params_) {
        if (p.hash != hash) continue;
        // With allowTrigger a trigger also passes, which lets GetBool read one. Any other type
        // mismatch warns and gives null, so setters do nothing and getters return zero or false.
        if (p.type == type || (allowTrigger && p.type == AnimatorControllerParameterType::Trigger)) return &p;
        WarnOnce(hash, fmt::format("parameter {} is a {}, not a {}", hash, ParameterTypeName(p.type),
                                   ParameterTypeName(type)));
        return nullptr;
    }
    WarnOnce(hash, bound_ ? fmt::format("parameter {} does not exist", hash)
                          : std::string("no controller is playing"));
    return nullptr;
}

bool Animator::HasParameter(std::uint32_t hash) const {
    // Unlike FindParam this logs nothing, so it suits a test for an optional parameter.
    return std::any_of(params_.begin(), params_.end(), [hash](const Param& p) { return p.hash == hash; });
}

void Animator::SetFloat(std::uint32_t hash, float value) {
    if (Param* p = FindParam(hash, AnimatorControllerParameterType::Float)) {
        p->f = value;
        // Dropping the velocity makes a later damped change start from rest.
        p->velocity = 0;
    }
}

// Moves part of the way on each call, with the velocity kept in the parameter between calls, so it
// has to be called repeatedly to arrive. A damp time of 0 or less jumps straight to the value; a
// time step of 0 or less changes nothing.
void Animator::SetFloat(std::uint32_t hash, float value, float dampTime, float deltaTime) {
    Param* p = FindParam(hash, AnimatorControllerParameterType::Float);
    if (!p) return;
    if (dampTime <= 0) {
        p->f = value;
        p->velocity = 0;
        return;
    }
    if (deltaTime <= 0) return;
    p->f = SmoothDamp(p->f, value, p->velocity, dampTime, deltaTime);
}

float Animator::GetFloat(std::uint32_t hash) const {
    const Param* p = FindParam(hash, AnimatorControllerParameterType::Float);
    return p ? p->f : 0.0f;
}

void Animator::SetBool(std::uint32_t hash, bool value) {
    if (Param* p = FindParam(hash, AnimatorControllerParameterType::Bool)) p->b = value;
}

bool Animator::GetBool(std::uint32_t hash) const {
    const Param* p = FindParam(hash, AnimatorControllerParameterType::Bool, true);
    return p && p->b;
}

void Animator::SetInteger(std::uint32_t hash, int value) {
    if (Param* p = FindParam(hash, AnimatorControllerParameterType::Int)) p->i = value;
}

int Animator::GetInteger(std::uint32_t hash) const {
    const Param* p = FindParam(hash, AnimatorControllerParameterType::Int);
    return p ? p->i : 0;
}

// Stays set until a transition that tests it is taken or ResetTrigger clears it.
void Animator::SetTrigger(std::uint32_t hash) {
    if (Param* p = FindParam(hash, AnimatorControllerParameterType::Trigger)) p->b = true;
}

void Animator::ResetTrigger(std::uint32_t hash) {
    if (Param* p = FindParam(hash, AnimatorControllerParameterType::Trigger)) p->b = false;
}

// Layers and states.

std::string Animator::GetLayerName(int layer) const {
    return bound_ && layer >= 0 && layer < LayerCount() ? bound_->Layers()[layer].name : std::string();
}

int Animator::GetLayerIndex(std::string_view name) const { return bound_ ? bound_->FindLayer(name) : -1; }

float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < LayerCount() ? layers_[layer].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer >= 0 && layer < LayerCount()) layers_[layer].weight = Clamp01(weight);
}

const AnimatorState& Animator::StateAt(int layer, int state) const {
    return bound_->Layers()[layer].states[state];
}

// Counts passes and is not wrapped: 2.5 seconds into a state of length 2 gives 1.25, a quarter
// into the second pass. Needs a valid state index and a length other than 0.
float Animator::Normalized(int layer, const Playing& playing) const {
    return playing.seconds / StateAt(layer, playing.state).length;
}

AnimatorStateInfo Animator::InfoFor(int layer, const Playing& playing) const {
    if (playing.state < 0) return kNoState;
    const AnimatorState& s = StateAt(layer, playing.state);
    AnimatorStateInfo info;
    info.shortNameHash = s.nameHash;
    info.fullPathHash = s.fullPathHash;
    info.tagHash = s.tagHash;
    info.normalizedTime = Normalized(layer, playing);
    // Real playing time: length 2 at speed 2 lasts 1 second. At speed 0 the plain length avoids a
    // division by zero.
    info.length = s.speed > 0 ? s.length / s.speed : s.length;
    info.speed = s.speed;
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return kNoState;
    return InfoFor(layer, layers_[layer].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return kNoState;
    return InfoFor(layer, layers_[layer].next);
}

// True only while a timed blend runs; a transition of zero duration swaps states at once and
// leaves `next` empty.
bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < LayerCount() && layers_[layer].next.state >= 0;
}

// Records a state change for StepLayer to apply, so callers in hooks cannot disturb a step under
// way. A negative layer searches the layers in order and takes the first that has the state. A
// later request on the same layer replaces one still waiting.
void Animator::Request(PendingKind kind, std::uint32_t stateHash, int layer, float normalizedTime,
                       float blend, bool blendIsNormalized) {
    EnsureBound();
    if (!bound_) {
        WarnOnce(stateHash, "no controller is playing");
        return;
    }
    int target = -1;
    for (int l = 0; l < LayerCount(); ++l) {
        if (layer >= 0 && l != layer) continue;
        target = bound_->Layers()[l].FindStateByHash(stateHash);
        if (target >= 0) {
            layer = l;
            break;
        }
    }
    if (target < 0) {
        WarnOnce(stateHash, fmt::format("state {} not found on layer {}", stateHash, layer));
        return;
    }
    LayerRuntime& rt = layers_[layer];
    rt.pending = kind;
    rt.pendingState = target;
    // A start time that is negative, infinite or NaN becomes 0, the start of the state.
    rt.pendingTime = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f;
    float seconds = std::max(0.0f, blend);
    // A normalized blend is a share of the current state's length: 0.25 of a 2 second state gives
    // 0.5 seconds. The length is read now, not when the request is applied.
    if (blendIsNormalized && rt.current.state >= 0) seconds *= StateAt(layer, rt.current.state).length;
    rt.pendingBlend = seconds;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    Play(StringToHash(state), layer, normalizedTime);
}

void Animator::Play(std::uint32_t stateHash, int layer, float normalizedTime) {
    Request(PendingKind::Play, stateHash, layer, normalizedTime, 0, false);
}

void Animator::CrossFade(std::string_view state, float normalizedDuration, int layer, float normalizedTime) {
    Request(PendingKind::CrossFade, StringToHash(state), layer, normalizedTime, normalizedDuration, true);
}

void Animator::CrossFadeInFixedTime(std::string_view state, float seconds, int layer, float normalizedTime) {
    Request(PendingKind::CrossFade, StringToHash(state), layer, normalizedTime, seconds, false);
}

// The animator owns the hook from here on, and the returned pointer stays good across rebinds. It
// is returned even when the state was not found. Before any controller is bound the hook is only
// stored, and Bind attaches it.
StateMachineBehaviour* Animator::AddStateBehaviour(int layer, std::string_view state,
                                                   std::unique_ptr<StateMachineBehaviour> behaviour) {
    if (!behaviour) return nullptr;
    auto* raw = behaviour.get();
    sceneBehaviours_.push_back({layer, std::string(state), std::move(behaviour)});
    if (bound_ && !advancing_) {
        const int s = layer >= 0 && layer < LayerCount() ? bound_->Layers()[layer].FindState(state) : -1;
        if (s >= 0)
            layers_[layer].behaviours[s].push_back(raw);
        else
            Ctx().log->Warning(
                fmt::format("Animator on '{}': no state '{}' on layer {} for a state behaviour",
                            GetGameObject().Name(), state, layer));
    } else if (bound_) {
        // Added by a hook during the step: attached when the controller is next bound.
        Ctx().log->Warning("Animator: a state behaviour added inside the animation step waits for a rebind");
    }
    return raw;
}

// The frame step.

void Animator::AdvanceStateMachines(float scaledDeltaTime, float unscaledDeltaTime) {
    EnsureBound();
    if (!bound_) return;
    const float frame = updateMode == AnimatorUpdateMode::UnscaledTime ? unscaledDeltaTime : scaledDeltaTime;
    // Time never runs backwards: a negative speed or frame delta acts as a pause, though layers
    // still step and their hooks still run.
    const float dt = std::max(0.0f, frame * std::max(0.0f, speed));
    advancing_ = true;
    for (int l = 0; l < LayerCount(); ++l) StepLayer(l, dt);
    advancing_ = false;
    // Picks up a controller that a hook or event handler assigned during the step.
    EnsureBound();
}

// Advances one layer in a fixed order. The reference into layers_ stays valid through the
// callbacks because Bind, which resizes the vector, is held off while advancing_ is set.
void Animator::StepLayer(int layer, float dt) {
    LayerRuntime& rt = layers_[layer];
    // The enter hook left over from ResetState runs before a request is applied, so a starting
    // state that is replaced at once still gets its enter before its exit.
    if (rt.needsEnter) {
        rt.needsEnter = false;
        EnterState(layer, rt.current);
    }
    ApplyPending(layer);

    // Saved now because the flag is cleared before the transition check that needs it.
    const bool inclusive = rt.current.fresh;
    AdvancePlaying(layer, rt.current, dt);
    if (rt.next.state >= 0) AdvancePlaying(layer, rt.next, dt);
    // Curves come before events and transitions, so handlers and conditions see the values of this
    // step.
    WriteCurves(layer);
    FireEvents(layer, rt.current);
    if (rt.next.state >= 0) FireEvents(layer, rt.next);
    rt.current.fresh = false;
    rt.next.fresh = false;

    // No transition is chosen while a blend runs; only a request can cut it short. With a blend of
    // 0.25 seconds and steps of 0.1, the elapsed time reaches 0.1, 0.2 and 0.3, and the third step
    // completes it.
    if (rt.next.state >= 0) {
        rt.blendElapsed += dt;
        if (rt.blendElapsed >= rt.blendDuration) {
            // The slots are settled before the exit hooks run, so a hook that asks for the current
            // state gets the new one.
            const Playing source = rt.current;
            rt.current = rt.next;
            rt.next = {};
            ExitState(layer, source);
        }
    } else if (const AnimatorStateTransition* t = ChooseTransition(layer, inclusive)) {
        // Cleared before the transition starts, so a trigger that an exit or enter hook sets again
        // is kept for the next check.
        ConsumeTriggers(t->conditions);
        StartTransition(layer, t->destinationIndex, t->offset, t->duration);
    }

    // Runs after the transition, so a state entered in this step gets its enter and then its first
    // update in the same step.
    UpdateState(layer, rt.current);
    if (rt.next.state >= 0) UpdateState(layer, rt.next);
}

void Animator::ApplyPending(int layer) {
    LayerRuntime& rt = layers_[layer];
    if (rt.pending == PendingKind::None) return;
    const PendingKind kind = rt.pending;
    // Cleared before hooks run, so a request made by one of them is not lost but waits for the
    // next step.
    rt.pending = PendingKind::None;
    const float offset = rt.pendingTime;
    // A cross-fade of zero length takes the immediate path below, as Play does.
    if (kind == PendingKind::CrossFade && rt.pendingBlend > 0) {
        if (rt.next.state >= 0) {
            // A new blend replaces the one running; the state it was heading for ends.
            const Playing abandoned = rt.next;
            rt.next = {};
            ExitState(layer, abandoned);
        }
        StartTransition(layer, rt.pendingState, 0, rt.pendingBlend);
        // The offset is a share of the target's length: 0.5 of a 2 second state starts at 1
        // second. Setting `previous` to match keeps events before that point from firing.
        rt.next.seconds = offset * StateAt(layer, rt.pendingState).length;
        rt.next.previous = offset;
        return;
    }
    // Copies, because the slots take the new state before the exit hooks run. Playing the state
    // that is already current restarts it, with both its exit and enter hooks.
    const Playing oldCurrent = rt.current;
    const Playing oldNext = rt.next;
    rt.next = {};
    rt.current = {rt.pendingState, offset * StateAt(layer, rt.pendingState).length, offset, true};
    if (oldNext.state >= 0) ExitState(layer, oldNext);
    ExitState(layer, oldCurrent);
    EnterState(layer, rt.current);
}

void Animator::AdvancePlaying(int layer, Playing& playing, float dt) {
    const AnimatorState& s = StateAt(layer, playing.state);
    // A fresh state already holds its exact start offset here. Working it out again from seconds
    // could round it past an event that lies on that offset.
    if (!playing.fresh) playing.previous = Normalized(layer, playing);
    playing.seconds += dt * s.speed;
}

// Handlers may ask for another state, but that only stores a request, so the time range stays the
// same throughout. Example for a looping state with an event at 0.5 and a step from 0.4 to 1.6:
// `first` is 0 and `last` is 1, so it fires twice; without looping it fires once.
void Animator::FireEvents(int layer, const Playing& playing) {
    const AnimatorState& s = StateAt(layer, playing.state);
    if (s.events.empty()) return;
    const float from = playing.previous;
    const float to = Normalized(layer, playing);
    const bool inclusive = playing.fresh;
    const auto& components = GetGameObject().Components();
    for (const AnimationEvent& ev : s.events) {
        // Fire once for every pass k whose event time k + ev.time falls in (from, to], or in
        // [from, to] on the step that entered the state.
        int first = static_cast<int>(std::ceil(from - ev.time));
        // An event at 1.0 with `from` at 0 gives -1, a pass before the state began.
        if (first < 0) first = 0;
        // An event exactly at `from` already fired at the end of the previous step, so it moves on
        // to the next pass.
        if (!inclusive && static_cast<float>(first) + ev.time <= from) ++first;
        int last = static_cast<int>(std::floor(to - ev.time));
        // A state that does not loop has only pass 0, however far its time runs on.
        if (!s.loop) last = std::min(last, 0);
        last = std::min(last, first + kMaxPassesPerStep - 1);
        for (int k = first; k <= last; ++k) {
            // Set only for the duration of the calls, which themselves pass just the function
            // name.
            currentEvent_ = &ev;
            // Components added by a handler are reached too; destruction is deferred.
            for (std::size_t i = 0; i < components.size(); ++i)
                components[i]->OnAnimationEvent(ev.functionName);
            currentEvent_ = nullptr;
        }
    }
}

// The conditions must hold together, and an empty list holds. If and IfNot read the flag that
// bools and triggers share, while Greater and Less compare an int as a float.
bool Animator::ConditionsHold(const std::vector<AnimatorCondition>& conditions) const {
    for (const AnimatorCondition& c : conditions) {
        const Param& p = params_[c.parameterIndex];
        const float value = p.type == AnimatorControllerParameterType::Int ? static_cast<float>(p.i) : p.f;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = p.b;
                break;
            case AnimatorConditionMode::IfNot:
                ok = !p.b;
                break;
            case AnimatorConditionMode::Greater:
                ok = value > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = value < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                // The threshold is stored as a float, so it is rounded to the nearest whole
                // number: 2.0001 compares as 2.
                ok = p.i == static_cast<int>(std::lround(c.threshold));
                break;
            case AnimatorConditionMode::NotEqual:
                ok = p.i != static_cast<int>(std::lround(c.threshold));
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Clears just the triggers named by the transition taken; others stay set for later transitions.
void Animator::ConsumeTriggers(const std::vector<AnimatorCondition>& conditions) {
    for (const AnimatorCondition& c : conditions) {
        Param& p = params_[c.parameterIndex];
        if (p.type == AnimatorControllerParameterType::Trigger) p.b = false;
    }
}

// Without an exit time the answer is yes, leaving the conditions to decide. `previous` and `now`
// are normalized times that keep counting through loops.
bool Animator::ExitTimeReached(const AnimatorStateTransition& t, const AnimatorState& s, float previous,
                               float now, bool inclusive) const {
    if (!t.hasExitTime) return true;
    if (s.loop && t.exitTime < 1) {
        // A looping state passes the exit point once per loop; the transition may leave only then.
        float point = std::max(0.0f, std::ceil(previous - t.exitTime)) + t.exitTime;
        // Example with an exit time of 0.75: a step from 1.7 to 1.8 finds the point 1.75 and may
        // leave. If the step starts exactly at 1.75, that point belonged to the step before, so
        // the next is 2.75, unless the state was only just entered.
        if (point <= previous && !inclusive) point += 1;
        return point <= now;
    }
    // Once passed, this stays true, so the conditions may be met at a later time. On a looping
    // state an exit time of 2 means after two full passes.
    return now >= t.exitTime;
}

// Transitions from any state come before the state's own, and within a list the first match wins,
// so list order is priority. The result points into the controller's data, which bound_ keeps
// alive.
const AnimatorStateTransition* Animator::ChooseTransition(int layer, bool inclusive) const {
    const LayerRuntime& rt = layers_[layer];
    const auto& layerData = bound_->Layers()[layer];
    const AnimatorState& s = StateAt(layer, rt.current.state);
    const float now = Normalized(layer, rt.current);
    for (const auto& t : layerData.anyStateTransitions) {
        // Without this a condition that stays true would restart its own target again and again.
        if (!t.canTransitionToSelf && t.destinationIndex == rt.current.state) continue;
        if (ExitTimeReached(t, s, rt.current.previous, now, inclusive) && ConditionsHold(t.conditions))
            return &t;
    }
    for (const auto& t : s.transitions)
        if (ExitTimeReached(t, s, rt.current.previous, now, inclusive) && ConditionsHold(t.conditions))
            return &t;
    return nullptr;
}

// A duration of 0 or less swaps states now, exit hooks first and then enter hooks. Otherwise the
// target enters now and the source exits when the blend ends, so both get updates meanwhile. A
// blend already running must be ended by the caller, since `next` is overwritten.
void Animator::StartTransition(int layer, int destination, float offset, float durationSeconds) {
    LayerRuntime& rt = layers_[layer];
    const float start = offset * StateAt(layer, destination).length;
    if (durationSeconds <= 0) {
        const Playing source = rt.current;
        rt.current = {destination, start, offset, true};
        ExitState(layer, source);
        EnterState(layer, rt.current);
        return;
    }
    rt.next = {destination, start, offset, true};
    rt.blendElapsed = 0;
    rt.blendDuration = durationSeconds;
    EnterState(layer, rt.next);
}

void Animator::EnterState(int layer, const Playing& playing) {
    auto& list = layers_[layer].behaviours[playing.state];
    if (list.empty()) return;
    // Taken once before the loop, so the hooks on this state are given the same values.
    const AnimatorStateInfo info = InfoFor(layer, playing);
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->OnStateEnter(*this, info, layer);
}

// Callers pass a copy of the state being left, because its slot has already been refilled or
// cleared.
void Animator::ExitState(int layer, const Playing& playing) {
    auto& list = layers_[layer].behaviours[playing.state];
    if (list.empty()) return;
    const AnimatorStateInfo info = InfoFor(layer, playing);
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->OnStateExit(*this, info, layer);
}

void Animator::UpdateState(int layer, const Playing& playing) {
    auto& list = layers_[layer].behaviours[playing.state];
    if (list.empty()) return;
    const AnimatorStateInfo info = InfoFor(layer, playing);
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->OnStateUpdate(*this, info, layer);
}

// Overwrites the float parameters that have curves on each step, so a value set from code on one
// of them lasts only until the next write. The last layer to write a parameter wins.
void Animator::WriteCurves(int layer) {
    const LayerRuntime& rt = layers_[layer];
    auto sample = [&](const Playing& p, const AnimationCurve& c) {
        const AnimatorState& s = StateAt(layer, p.state);
        float t = Normalized(layer, p);
        // A looping state samples the fraction of its pass, so 1.25 reads the curve at 0.25; one
        // that does not loop holds its end value.
        t = s.loop ? t - std::floor(t) : std::min(t, 1.0f);
        return c.Evaluate(t);
    };
    const AnimatorState& cur = StateAt(layer, rt.current.state);
    for (const AnimationCurve& c : cur.curves) params_[c.parameterIndex].f = sample(rt.current, c);
    if (rt.next.state < 0) return;
    // The share of the target: 0.1 seconds into a blend of 0.4 gives 0.25. A parameter that only
    // the source has a curve for is not blended and keeps the source's value.
    const float w = rt.blendDuration > 0 ? Clamp01(rt.blendElapsed / rt.blendDuration) : 1.0f;
    for (const AnimationCurve& c : StateAt(layer, rt.next.state).curves) {
        const float target = sample(rt.next, c);
        // Blend from the source's curve if it has one for this parameter, else from the value.
        float from = params_[c.parameterIndex].f;
        for (const AnimationCurve& sc : cur.curves)
            if (sc.parameterIndex == c.parameterIndex) from = sample(rt.current, sc);
        params_[c.parameterIndex].f = Lerp(from, target, w);
    }
}

// IK.

const IKGoalState& Animator::Goal(AvatarIKGoal goal) const {
    const int i = static_cast<int>(goal);
    // A goal out of range reads as goal 0, while MutableGoal returns null for it so that the
    // setters ignore it.
    return goals_[i >= 0 && i < 4 ? i : 0];
}

IKGoalState* Animator::MutableGoal(AvatarIKGoal goal) {
    const int i = static_cast<int>(goal);
    return i >= 0 && i < 4 ? &goals_[i] : nullptr;
}

void Animator::SetIKPosition(AvatarIKGoal goal, const Vec3& position) {
    if (auto* g = MutableGoal(goal)) g->position = position;
}

void Animator::SetIKRotation(AvatarIKGoal goal, const Quat& rotation) {
    if (auto* g = MutableGoal(goal)) g->rotation = rotation;
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    if (auto* g = MutableGoal(goal)) g->positionWeight = Clamp01(weight);
}

void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    if (auto* g = MutableGoal(goal)) g->rotationWeight = Clamp01(weight);
}

// Like the goal weights, `weight` is zeroed before each IK pass, so a hook has to set it again
// each frame to keep the look-at going. The other four weights persist.
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight,
                               float clampWeight) {
    lookAt_.weight = Clamp01(weight);
    lookAt_.bodyWeight = Clamp01(bodyWeight);
    lookAt_.headWeight = Clamp01(headWeight);
    lookAt_.eyesWeight = Clamp01(eyesWeight);
    lookAt_.clampWeight = Clamp01(clampWeight);
}

// Does nothing, and leaves the old weights in place, when no layer asks for IK.
void Animator::RunIKPass() {
    if (!bound_) return;
    bool any = false;
    for (int l = 0; l < LayerCount(); ++l) any = any || bound_->Layers()[l].ikPass;
    if (!any) return;
    // Zeroed once per frame, not per layer, so a goal that no hook renews lets go, and a later
    // layer's hook sees what an earlier one set. Positions and rotations keep their last values.
    for (auto& g : goals_) g.positionWeight = g.rotationWeight = 0;
    lookAt_.weight = 0;
    ++ikPasses_;
    const auto& components = GetGameObject().Components();
    for (int l = 0; l < LayerCount(); ++l) {
        if (!bound_->Layers()[l].ikPass) continue;
        // The size is read again on each turn, so a component added by a hook is reached too.
        for (std::size_t i = 0; i < components.size(); ++i)
            if (components[i]->IsActiveAndEnabled()) components[i]->OnAnimatorIK(l);
    }
}

// Null when the bone is out of range, has no name or is not found. A name with a slash is resolved
// as a path; a plain name is searched for among the descendants, and this object itself is not
// tested.
Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
    const int i = static_cast<int>(bone);
    if (i < 0 || i >= kHumanBoneCount || boneNames[i].empty()) return nullptr;
    const std::string& name = boneNames[i];
    if (name.find('/') != std::string::npos) return GetTransform().Find(name);
    // Bones nest (hips, spine, chest, ...), so search the whole hierarchy, nearest first.
    std::vector<Transform*> queue(GetTransform().Children().begin(), GetTransform().Children().end());
    // The queue grows while it is walked, hence the index. Children join at the back, so a
    // shallower match is found before a deeper one.
    for (std::size_t next = 0; next < queue.size(); ++next) {
        Transform* t = queue[next];
        if (t->GetGameObject().Name() == name) return t;
        queue.insert(queue.end(), t->Children().begin(), t->Children().end());
    }
    return nullptr;
}

}  // namespace engine
