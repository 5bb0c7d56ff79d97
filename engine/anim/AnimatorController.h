#pragma once
// Animator controller data: parameters, layers, states, transitions, animation events,
// curves and state hooks. A controller is built in code or loaded from JSON, then Build()
// checks it and resolves every name to an index; animators share one built controller.
//
// JSON form (every field but the names optional):
//   {"name": "Player",
//    "parameters": [{"name": "Forward", "type": "float", "default": 0},
//                   {"name": "TakeDown", "type": "trigger"}],
//    "layers": [{"name": "Base Layer", "weight": 1, "ikPass": true, "defaultState": "Idle",
//      "states": [{"name": "Idle", "length": 1, "loop": true, "speed": 1, "tag": "",
//        "events": [{"time": 0.5, "function": "PlaySound", "int": 1, "float": 0, "string": ""}],
//        "curves": [{"parameter": "IKWeightLeftHand", "keys": [[0, 0], [0.5, 1], [1, 0]]}],
//        "behaviours": [{"type": "ReloadingStatus", "params": {}}],
//        "transitions": [{"to": "Break Neck", "hasExitTime": false, "exitTime": 0.9,
//                         "duration": 0, "offset": 0,
//                         "conditions": [{"parameter": "TakeDown", "mode": "if"}]}]}],
//      "anyStateTransitions": [{"to": "Death", "canTransitionToSelf": false, "conditions": [...]}]}]}
// Condition modes: "if", "ifNot" (bools and triggers), "greater", "less" (floats and ints),
// "equals", "notEqual" (ints).

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class StateMachineBehaviour;

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
    std::uint32_t nameHash = 0;  // set by Build
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0;
    int parameterIndex = -1;  // set by Build
};

struct AnimatorStateTransition {
    std::string destination;
    std::vector<AnimatorCondition> conditions;
    // With an exit time the transition waits until the source state's normalised time reaches
    // exitTime (each loop, for a looping state and an exit time below 1).
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;                // blend time in seconds; 0 switches at once
    float offset = 0;                  // normalised start time in the destination
    bool canTransitionToSelf = false;  // any-state transitions only
    int destinationIndex = -1;         // set by Build

    AnimatorStateTransition& AddCondition(AnimatorConditionMode mode, std::string parameter,
                                          float threshold = 0);
};

// A call to OnAnimationEvent(function) at a normalised time of a state's clip; the arguments
// are readable through Animator::CurrentAnimationEvent() during the call.
struct AnimationEvent {
    float time = 0;  // 0 to 1
    std::string functionName;
    int intParameter = 0;
    float floatParameter = 0;
    std::string stringParameter;
};

// A curve over the normalised time of a state, written each frame to a float parameter.
// Keys are (time, value) pairs, linearly interpolated and held flat outside their range.
struct AnimationCurve {
    std::string parameter;
    std::vector<std::pair<float, float>> keys;
    int parameterIndex = -1;  // set by Build
    float Evaluate(float time) const;
};

// A hook attached to a state. Each animator gets its own instance, made either by `make`
// (code) or by the behaviour factory registered under `type` (JSON).
struct StateBehaviourEntry {
    std::string type;
    nlohmann::json params = nlohmann::json::object();
    std::function<std::unique_ptr<StateMachineBehaviour>()> make;
};

struct AnimatorState {
    std::string name;
    std::string tag;
    float length = 1;  // seconds at speed 1
    bool loop = false;
    float speed = 1;
    std::vector<AnimationEvent> events;
    std::vector<AnimationCurve> curves;
    std::vector<StateBehaviourEntry> behaviours;
    std::vector<AnimatorStateTransition> transitions;
    std::uint32_t nameHash = 0;      // set by Build
    std::uint32_t fullPathHash = 0;  // hash of "Layer.State"
    std::uint32_t tagHash = 0;

    AnimatorStateTransition& AddTransition(std::string destination);
    AnimationEvent& AddEvent(float time, std::string functionName);
    AnimationCurve& AddCurve(std::string parameter, std::vector<std::pair<float, float>> keys);
    // A hook type constructed per animator from copies of `args`.
    template <class T, class... Args>
    void AddBehaviour(Args... args) {
        behaviours.push_back({"", nlohmann::json::object(), [=]() -> std::unique_ptr<StateMachineBehaviour> {
                                  return std::make_unique<T>(args...);
                              }});
    }
    void AddBehaviour(std::string type, nlohmann::json params = nlohmann::json::object());
};

struct AnimatorControllerLayer {
    std::string name;
    float weight = 1;
    bool ikPass = false;
    std::string defaultState;          // empty: the first state
    std::deque<AnimatorState> states;  // a deque, so references from AddState stay valid
    std::vector<AnimatorStateTransition> anyStateTransitions;
    int defaultStateIndex = -1;  // set by Build

    AnimatorState& AddState(std::string name, float length, bool loop = false);
    AnimatorStateTransition& AddAnyStateTransition(std::string destination);
    int FindState(std::string_view name) const;
    int FindStateByHash(std::uint32_t hash) const;
};

class AnimatorController {
public:
    explicit AnimatorController(std::string name = "") : name_(std::move(name)) {}

    // Building in code.
    AnimatorControllerParameter& AddParameter(std::string name, AnimatorControllerParameterType type);
    AnimatorControllerLayer& AddLayer(std::string name, float weight = 1, bool ikPass = false);

    // Checks every reference and resolves names to indices. On failure returns false with the
    // place and the reason in `error`, and leaves the controller unbuilt.
    bool Build(std::string& error);
    bool Built() const { return built_; }

    // Loading. `source` names the file in errors ("file: /json/path: expected ...").
    // Returns a built controller, or nullptr with `error` set.
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& json, std::string_view source,
                                                        std::string& error);
    static std::shared_ptr<AnimatorController> LoadFile(const std::string& path, std::string& error);

    // Lookup.
    const std::string& Name() const { return name_; }
    const std::vector<AnimatorControllerParameter>& Parameters() const { return parameters_; }
    const std::deque<AnimatorControllerLayer>& Layers() const { return layers_; }
    std::deque<AnimatorControllerLayer>& Layers() { return layers_; }
    int FindParameter(std::uint32_t hash) const;
    int FindLayer(std::string_view name) const;

private:
    std::string name_;
    std::vector<AnimatorControllerParameter> parameters_;
    std::deque<AnimatorControllerLayer> layers_;
    bool built_ = false;
};

const char* ParameterTypeName(AnimatorControllerParameterType type);

}  // namespace engine
