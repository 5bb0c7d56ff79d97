/*
 * Builds animator controllers, in code or from JSON, and checks them in one final pass. The Add
 * methods and the JSON readers store names as given; Build then hashes parameters, states and tags
 * and replaces each reference by name with an index, stopping at the first problem. FromJson runs
 * the readers and then Build on a fresh controller, and LoadFile feeds it parsed text. The readers
 * share one error string whose emptiness means success, so a failure at any depth stops the load,
 * and a half-filled controller is dropped, not returned.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/anim/Animator.h"
#include "engine/data/JsonLimits.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace engine {

// Gives the same spellings that ReadController accepts for "type", so error messages use the words
// of the JSON form.
const char* ParameterTypeName(AnimatorControllerParameterType type) {
    switch (type) {
        case AnimatorControllerParameterType::Float:
            return "float";
        case AnimatorControllerParameterType::Int:
            return "int";
        case AnimatorControllerParameterType::Bool:
            return "bool";
        case AnimatorControllerParameterType::Trigger:
            return "trigger";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "?";
}

// Returns the transition itself, so several conditions can be chained in one expression.
AnimatorStateTransition& AnimatorStateTransition::AddCondition(AnimatorConditionMode mode,
                                                               std::string parameter, float threshold) {
    // The parameter is kept by name here; index -1 marks it as unresolved until BuildConditions
    // fills it in.
    conditions.push_back({mode, std::move(parameter), threshold, -1});
    return *this;
}

// Clamps to the end values outside the key range and interpolates between neighbouring keys inside
// it. With keys (0,0), (0.5,1), (1,0) and time 0.75, the loop stops at i = 2 and gives 1 + (0 - 1)
// * 0.25 / 0.5 = 0.5. Keys must be in time order, which Build checks; an empty curve gives 0.
float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().first) return keys.front().second;
    if (time >= keys.back().first) return keys.back().second;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const auto& [t1, v1] = keys[i];
        // The first key at or after `time` ends the search, so where two inner keys share a time,
        // the earlier one's value holds at exactly that time and the later one's starts the next
        // segment.
        if (time <= t1) {
            const auto& [t0, v0] = keys[i - 1];
            const float span = t1 - t0;
            return span > 0 ? v0 + (v1 - v0) * (time - t0) / span : v1;
        }
    }
    // A NaN time fails each comparison above and ends here with the last value.
    return keys.back().second;
}

// The reference points into a vector, so finish setting up the transition before adding another to
// the same state: growth may move the elements.
AnimatorStateTransition& AnimatorState::AddTransition(std::string destination) {
    transitions.emplace_back();
    transitions.back().destination = std::move(destination);
    return transitions.back();
}

// Sets both numeric arguments to 0 and the string to empty; callers change them through the
// returned reference, which the next AddEvent may invalidate.
AnimationEvent& AnimatorState::AddEvent(float time, std::string functionName) {
    events.push_back({time, std::move(functionName), 0, 0, ""});
    return events.back();
}

// Neither the key order nor the parameter's type is looked at here; Build rejects a bad curve
// later.
AnimationCurve& AnimatorState::AddCurve(std::string parameter, std::vector<std::pair<float, float>> keys) {
    curves.push_back({std::move(parameter), std::move(keys), -1});
    return curves.back();
}

// Leaves `make` empty, so this entry is identified by its type name, unlike the template overload,
// which leaves the type empty and sets `make`.
void AnimatorState::AddBehaviour(std::string type, nlohmann::json params) {
    behaviours.push_back({std::move(type), std::move(params), nullptr});
}

AnimatorState& AnimatorControllerLayer::AddState(std::string stateName, float stateLength, bool stateLoop) {
    states.emplace_back();
    AnimatorState& s = states.back();
    s.name = std::move(stateName);
    s.length = stateLength;
    s.loop = stateLoop;
    return s;
}

AnimatorStateTransition& AnimatorControllerLayer::AddAnyStateTransition(std::string destination) {
    anyStateTransitions.emplace_back();
    anyStateTransitions.back().destination = std::move(destination);
    return anyStateTransitions.back();
}

// Returns the first match or -1. Build relies on "first" to detect duplicate names.
int AnimatorControllerLayer::FindState(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// Accepts the hash of either the bare state name or "Layer.State", and returns the first state
// that matches. Both hashes are 0 until Build has run, so lookups mean nothing before that.
int AnimatorControllerLayer::FindStateByHash(std::uint32_t hash) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == hash || states[i].fullPathHash == hash) return static_cast<int>(i);
    return -1;
}

// The reference points into a vector and may dangle after the next AddParameter; set the default
// value before adding another.
AnimatorControllerParameter& AnimatorController::AddParameter(std::string paramName,
                                                              AnimatorControllerParameterType type) {
    // A new parameter has no hash yet, so the controller counts as unbuilt until Build runs again.
    built_ = false;
    parameters_.push_back({std::move(paramName), type, 0, 0, false, 0});
    return parameters_.back();
}

// Layers live in a deque, so the returned reference survives later AddLayer calls. Changes made
// through it do not clear `built_`, so finish them before calling Build.
AnimatorControllerLayer& AnimatorController::AddLayer(std::string layerName, float weight, bool ikPass) {
    built_ = false;
    layers_.emplace_back();
    AnimatorControllerLayer& l = layers_.back();
    l.name = std::move(layerName);
    l.weight = weight;
    l.ikPass = ikPass;
    return l;
}

// Compares hashes, which are 0 until Build computes them. Build itself calls this for curves,
// after its parameter loop has filled the hashes in.
int AnimatorController::FindParameter(std::uint32_t hash) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].nameHash == hash) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindLayer(std::string_view layerName) const {
    for (std::size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].name == layerName) return static_cast<int>(i);
    return -1;
}

namespace {

// NaN compares false with everything, so a test such as `v < 0` would let it pass; the range
// checks below therefore ask for finiteness separately.
bool Finite(float v) { return std::isfinite(v); }

// Resolves and type-checks the conditions of one transition.
bool BuildConditions(const std::vector<AnimatorControllerParameter>& params,
                     std::vector<AnimatorCondition>& conditions, const std::string& where,
                     std::string& error) {
    using T = AnimatorControllerParameterType;
    using M = AnimatorConditionMode;
    for (std::size_t c = 0; c < conditions.size(); ++c) {
        AnimatorCondition& cond = conditions[c];
        const std::string here = fmt::format("{}/conditions/{}", where, c);
        const std::uint32_t h = Animator::StringToHash(cond.parameter);
        int index = -1;
        // Scans the whole list without stopping at a match. Build has already refused parameters
        // with equal hashes, so at most one can match.
        for (std::size_t p = 0; p < params.size(); ++p)
            if (params[p].nameHash == h) index = static_cast<int>(p);
        if (index < 0) {
            error = fmt::format("{}: unknown parameter \"{}\"", here, cond.parameter);
            return false;
        }
        const T type = params[index].type;
        // Pairs modes with types: If and IfNot take bools and triggers, Greater and Less take
        // floats and ints, and the remaining two, Equals and NotEqual, take ints alone. A float
        // tested with Equals is therefore refused.
        const bool ok =
            (cond.mode == M::If || cond.mode == M::IfNot)       ? (type == T::Bool || type == T::Trigger)
            : (cond.mode == M::Greater || cond.mode == M::Less) ? (type == T::Float || type == T::Int)
                                                                : type == T::Int;
        if (!ok) {
            error = fmt::format("{}: this mode cannot test the {} parameter \"{}\"", here,
                                ParameterTypeName(type), cond.parameter);
            return false;
        }
        if (!Finite(cond.threshold)) {
            error = fmt::format("{}: the threshold must be a finite number", here);
            return false;
        }
        // Stored after all checks on this condition have passed. If a later condition fails, this
        // index stays set, but Build leaves the controller marked unbuilt.
        cond.parameterIndex = index;
    }
    return true;
}

// Resolves the destination among the states of the same layer, so a transition cannot lead into
// another layer. Used for both state transitions and any-state transitions; `where` is the
// JSON-style path put in front of errors.
bool BuildTransition(const std::vector<AnimatorControllerParameter>& params,
                     const AnimatorControllerLayer& layer, AnimatorStateTransition& t,
                     const std::string& where, std::string& error) {
    t.destinationIndex = layer.FindState(t.destination);
    if (t.destinationIndex < 0) {
        error = fmt::format("{}: unknown destination state \"{}\"", where, t.destination);
        return false;
    }
    // With neither a condition nor an exit time, nothing would say when the transition should
    // happen.
    if (!t.hasExitTime && t.conditions.empty()) {
        error = fmt::format("{}: a transition needs a condition or an exit time", where);
        return false;
    }
    // exitTime has no upper limit, so 2.5 is accepted, while offset is a normalised position and
    // must stay within 0 to 1.
    if (!Finite(t.exitTime) || t.exitTime < 0 || !Finite(t.duration) || t.duration < 0 || !Finite(t.offset) ||
        t.offset < 0 || t.offset > 1) {
        error = fmt::format("{}: exitTime and duration must be 0 or more and offset 0 to 1", where);
        return false;
    }
    return BuildConditions(params, t.conditions, where, error);
}

}  // namespace

// Works in dependency order: parameter hashes first, because curves and conditions are looked up
// by them, then each layer with its states. It recomputes everything on each call, so it can be
// run again after edits. `error` is written on failure and left untouched on success.
bool AnimatorController::Build(std::string& error) {
    // Cleared first, so each early return below leaves the controller unbuilt, even if an earlier
    // Build had succeeded.
    built_ = false;
    for (std::size_t p = 0; p < parameters_.size(); ++p) {
        auto& param = parameters_[p];
        if (param.name.empty()) {
            error = fmt::format("/parameters/{}: a parameter needs a name", p);
            return false;
        }
        param.nameHash = Animator::StringToHash(param.name);
        // Parameters are found by hash, so two different names with one hash would be
        // indistinguishable and are refused like plain duplicates. Checking against the earlier
        // ones covers each pair once, and their hashes are already computed.
        for (std::size_t q = 0; q < p; ++q) {
            if (parameters_[q].nameHash == param.nameHash) {
                error = parameters_[q].name == param.name
                            ? fmt::format("/parameters/{}: duplicate parameter \"{}\"", p, param.name)
                            : fmt::format("/parameters/{}: \"{}\" has the same hash as \"{}\"", p, param.name,
                                          parameters_[q].name);
                return false;
            }
        }
    }
    if (layers_.empty()) {
        error = "/layers: a controller needs at least one layer";
        return false;
    }
    for (std::size_t l = 0; l < layers_.size(); ++l) {
        AnimatorControllerLayer& layer = layers_[l];
        const std::string lw = fmt::format("/layers/{}", l);
        // Must come before the default state is chosen below, since index 0 is used there without
        // a further check.
        if (layer.states.empty()) {
            error = lw + "/states: a layer needs at least one state";
            return false;
        }
        // Only finiteness is required; a weight below 0 or above 1 passes.
        if (!Finite(layer.weight)) {
            error = lw + "/weight: expected a finite number";
            return false;
        }
        for (std::size_t s = 0; s < layer.states.size(); ++s) {
            AnimatorState& state = layer.states[s];
            const std::string sw = fmt::format("{}/states/{}", lw, s);
            if (state.name.empty()) {
                error = sw + "/name: a state needs a name";
                return false;
            }
            // FindState gives the first state with this name, so any other index means a repeat.
            // For Idle, Run, Idle, the check at s = 2 gets 0 and fails.
            if (layer.FindState(state.name) != static_cast<int>(s)) {
                error = fmt::format("{}/name: duplicate state \"{}\"", sw, state.name);
                return false;
            }
            // Zero is refused for the length, while the speed check below allows 0.
            if (!Finite(state.length) || state.length <= 0) {
                error = sw + "/length: expected a number of seconds above 0";
                return false;
            }
            if (!Finite(state.speed) || state.speed < 0) {
                error = sw + "/speed: expected a number of 0 or more";
                return false;
            }
            state.nameHash = Animator::StringToHash(state.name);
            // The layer name is part of this hash, so a state "Idle" in "Base Layer" is hashed as
            // "Base Layer.Idle" and differs from the same name in another layer.
            state.fullPathHash = Animator::StringToHash(layer.name + "." + state.name);
            state.tagHash = Animator::StringToHash(state.tag);
            for (std::size_t e = 0; e < state.events.size(); ++e) {
                const auto& ev = state.events[e];
                // Event times are normalised to the state's length, hence the limit of 1 rather
                // than a number of seconds.
                if (!Finite(ev.time) || ev.time < 0 || ev.time > 1 || ev.functionName.empty()) {
                    error =
                        fmt::format("{}/events/{}: expected a time from 0 to 1 and a function name", sw, e);
                    return false;
                }
            }
            for (std::size_t c = 0; c < state.curves.size(); ++c) {
                AnimationCurve& curve = state.curves[c];
                const std::string cw = fmt::format("{}/curves/{}", sw, c);
                // Needs the hashes from the parameter loop above. The -1 test comes first in the
                // next condition so that it never indexes the list with -1.
                curve.parameterIndex = FindParameter(Animator::StringToHash(curve.parameter));
                if (curve.parameterIndex < 0 ||
                    parameters_[curve.parameterIndex].type != AnimatorControllerParameterType::Float) {
                    error = fmt::format("{}/parameter: \"{}\" is not a float parameter", cw, curve.parameter);
                    return false;
                }
                for (std::size_t k = 0; k < curve.keys.size(); ++k) {
                    const auto& [t, v] = curve.keys[k];
                    // Equal neighbouring times are allowed and make a step in the curve; going
                    // backwards is refused, because Evaluate searches in order. A curve with no
                    // keys passes here and evaluates to 0, although ReadState does not accept one
                    // from JSON.
                    if (!Finite(t) || !Finite(v) || (k > 0 && t < curve.keys[k - 1].first)) {
                        error = fmt::format("{}/keys/{}: expected finite keys in time order", cw, k);
                        return false;
                    }
                }
            }
            for (std::size_t b = 0; b < state.behaviours.size(); ++b) {
                // A hook added in code has an empty type but carries `make`, so an entry is
                // refused only when it has neither.
                if (state.behaviours[b].type.empty() && !state.behaviours[b].make) {
                    error = fmt::format("{}/behaviours/{}: a behaviour needs a type", sw, b);
                    return false;
                }
            }
            // Destinations are matched by name, not by hash, so a transition may point to a state
            // further down the list that this loop has not reached yet.
            for (std::size_t t = 0; t < state.transitions.size(); ++t)
                if (!BuildTransition(parameters_, layer, state.transitions[t],
                                     fmt::format("{}/transitions/{}", sw, t), error))
                    return false;
        }
        for (std::size_t t = 0; t < layer.anyStateTransitions.size(); ++t)
            if (!BuildTransition(parameters_, layer, layer.anyStateTransitions[t],
                                 fmt::format("{}/anyStateTransitions/{}", lw, t), error))
                return false;
        // An empty default means the first state; a name that matches nothing gives -1 and fails
        // below.
        layer.defaultStateIndex = layer.defaultState.empty() ? 0 : layer.FindState(layer.defaultState);
        if (layer.defaultStateIndex < 0) {
            error = fmt::format("{}/defaultState: unknown state \"{}\"", lw, layer.defaultState);
            return false;
        }
    }
    // Reached only when all parameters and layers have passed.
    built_ = true;
    return true;
}

namespace {

// Reads fields of one JSON object, remembering the first failure with its JSON path.
class Reader {
public:
    // Keeps references to the JSON object and the error string, so both must outlive the reader;
    // the path is its own copy.
    Reader(const nlohmann::json& object, std::string path, std::string& error)
        : obj_(object), path_(std::move(path)), error_(error) {}

    // Readers for nested objects are given the same string, so a failure in a child also turns its
    // parent's Ok() false. The string must be empty before the first reader is made.
    bool Ok() const { return error_.empty(); }
    const std::string& Path() const { return path_; }

    // Call this before reading fields: `find` on a value that is not an object returns end(), so
    // an array would otherwise look like an object with all fields absent. The root has an empty
    // path, shown as "/".
    bool IsObject() {
        if (!obj_.is_object()) Fail(path_.empty() ? "/" : path_, "expected an object");
        return Ok();
    }
    // On a wrong type it records the failure and still returns the fallback, as the other getters
    // do, so callers can read several fields in a row and test Ok() once.
    std::string String(const char* key, bool required, std::string fallback = "") {
        const auto it = obj_.find(key);
        if (it == obj_.end()) {
            if (required) Fail(At(key), "expected a string");
            return fallback;
        }
        if (!it->is_string()) {
            Fail(At(key), "expected a string");
            return fallback;
        }
        return it->get<std::string>();
    }
    float Number(const char* key, float fallback) {
        const auto it = obj_.find(key);
        if (it == obj_.end()) return fallback;
        // Whole numbers count as numbers too, so 1 and 1.0 are both accepted.
        if (!it->is_number()) {
            Fail(At(key), "expected a number");
            return fallback;
        }
        return it->get<float>();
    }
    int Integer(const char* key, int fallback) {
        const auto it = obj_.find(key);
        if (it == obj_.end()) return fallback;
        // Stricter than Number: 1.0 is stored as a floating-point value and is refused here.
        if (!it->is_number_integer()) {
            Fail(At(key), "expected an integer");
            return fallback;
        }
        return it->get<int>();
    }
    bool Bool(const char* key, bool fallback) {
        const auto it = obj_.find(key);
        if (it == obj_.end()) return fallback;
        if (!it->is_boolean()) {
            Fail(At(key), "expected true or false");
            return fallback;
        }
        return it->get<bool>();
    }
    // An optional array; null when absent or not an array (the latter fails).
    const nlohmann::json* Array(const char* key) {
        const auto it = obj_.find(key);
        if (it == obj_.end()) return nullptr;
        if (!it->is_array()) {
            Fail(At(key), "expected an array");
            return nullptr;
        }
        // Points into the JSON document, not at a copy, so it stays valid only as long as the
        // document does.
        return &*it;
    }
    // With the root's empty path this gives "/layers", and with "/layers/0" it gives
    // "/layers/0/name".
    std::string At(const char* key) const { return path_ + "/" + key; }
    void Fail(const std::string& where, const std::string& what) {
        // Keeps the first failure; later ones, often consequences of it, do not overwrite it.
        if (error_.empty()) error_ = where + ": " + what;
    }

private:
    const nlohmann::json& obj_;
    std::string path_;
    std::string& error_;
};

bool ReadConditions(Reader& r, std::vector<AnimatorCondition>& out, std::string& error) {
    const nlohmann::json* list = r.Array("conditions");
    // A null list means either absent, which is fine, or of the wrong type, which has set the
    // error; Ok() tells them apart.
    if (!list) return r.Ok();
    for (std::size_t i = 0; i < list->size(); ++i) {
        Reader c((*list)[i], fmt::format("{}/conditions/{}", r.Path(), i), error);
        if (!c.IsObject()) return false;
        AnimatorCondition cond;
        cond.parameter = c.String("parameter", true);
        // If "mode" has the wrong type, the fallback "if" is found in the table, and the type
        // error already recorded is the one reported.
        const std::string mode = c.String("mode", false, "if");
        static const std::pair<const char*, AnimatorConditionMode> kModes[] = {
            {"if", AnimatorConditionMode::If},           {"ifNot", AnimatorConditionMode::IfNot},
            {"greater", AnimatorConditionMode::Greater}, {"less", AnimatorConditionMode::Less},
            {"equals", AnimatorConditionMode::Equals},   {"notEqual", AnimatorConditionMode::NotEqual}};
        bool known = false;
        for (const auto& [name, m] : kModes)
            if (mode == name) cond.mode = m, known = true;
        if (!known) c.Fail(c.At("mode"), "expected one of if, ifNot, greater, less, equals, notEqual");
        cond.threshold = c.Number("threshold", 0);
        if (!c.Ok()) return false;
        out.push_back(std::move(cond));
    }
    return true;
}

// Fills a transition the caller has already appended. The destination stays a name, and ranges are
// left for BuildTransition to check.
bool ReadTransition(const nlohmann::json& json, const std::string& path, AnimatorStateTransition& t,
                    bool anyState, std::string& error) {
    Reader r(json, path, error);
    if (!r.IsObject()) return false;
    t.destination = r.String("to", true);
    t.hasExitTime = r.Bool("hasExitTime", false);
    t.exitTime = r.Number("exitTime", 1);
    t.duration = r.Number("duration", 0);
    t.offset = r.Number("offset", 0);
    // Read for any-state transitions alone; in a state's own transitions the key is ignored and
    // the field keeps its default of false.
    if (anyState) t.canTransitionToSelf = r.Bool("canTransitionToSelf", false);
    if (!r.Ok()) return false;
    return ReadConditions(r, t.conditions, error);
}

// Fills the state in place: plain fields first, then the four optional arrays. A failure leaves it
// partly filled, which does no harm because FromJson then discards the whole controller.
bool ReadState(const nlohmann::json& json, const std::string& path, AnimatorState& s, std::string& error) {
    Reader r(json, path, error);
    if (!r.IsObject()) return false;
    s.name = r.String("name", true);
    s.tag = r.String("tag", false);
    s.length = r.Number("length", 1);
    s.loop = r.Bool("loop", false);
    s.speed = r.Number("speed", 1);
    // Stops on a bad plain field before any of the arrays are walked.
    if (!r.Ok()) return false;
    if (const auto* events = r.Array("events")) {
        for (std::size_t i = 0; i < events->size(); ++i) {
            Reader e((*events)[i], fmt::format("{}/events/{}", path, i), error);
            if (!e.IsObject()) return false;
            AnimationEvent ev;
            ev.time = e.Number("time", 0);
            ev.functionName = e.String("function", true);
            ev.intParameter = e.Integer("int", 0);
            ev.floatParameter = e.Number("float", 0);
            ev.stringParameter = e.String("string", false);
            if (!e.Ok()) return false;
            s.events.push_back(std::move(ev));
        }
    }
    if (const auto* curves = r.Array("curves")) {
        for (std::size_t i = 0; i < curves->size(); ++i) {
            const std::string cpath = fmt::format("{}/curves/{}", path, i);
            Reader c((*curves)[i], cpath, error);
            if (!c.IsObject()) return false;
            AnimationCurve curve;
            curve.parameter = c.String("parameter", true);
            const auto* keys = c.Array("keys");
            // Checked before the test for missing keys, so that "keys" of the wrong type returns
            // with the error already recorded.
            if (!c.Ok()) return false;
            // Array treats a missing list as fine, but a curve without keys has nothing to
            // evaluate, so both missing and empty are refused here.
            if (!keys || keys->empty()) {
                c.Fail(cpath + "/keys", "expected an array of [time, value] pairs");
                return false;
            }
            for (std::size_t k = 0; k < keys->size(); ++k) {
                const auto& key = (*keys)[k];
                // The array and size tests come first, because indexing a shorter array would read
                // past its end.
                if (!key.is_array() || key.size() != 2 || !key[0].is_number() || !key[1].is_number()) {
                    c.Fail(fmt::format("{}/keys/{}", cpath, k), "expected a [time, value] pair of numbers");
                    return false;
                }
                curve.keys.emplace_back(key[0].get<float>(), key[1].get<float>());
            }
            s.curves.push_back(std::move(curve));
        }
    }
    if (const auto* behaviours = r.Array("behaviours")) {
        for (std::size_t i = 0; i < behaviours->size(); ++i) {
            const std::string bpath = fmt::format("{}/behaviours/{}", path, i);
            Reader b((*behaviours)[i], bpath, error);
            if (!b.IsObject()) return false;
            StateBehaviourEntry entry;
            entry.type = b.String("type", true);
            // The object is copied without looking inside; when it is absent, the entry keeps its
            // default empty object.
            const auto it = (*behaviours)[i].find("params");
            if (it != (*behaviours)[i].end()) {
                if (!it->is_object())
                    b.Fail(bpath + "/params", "expected an object");
                else
                    entry.params = *it;
            }
            if (!b.Ok()) return false;
            s.behaviours.push_back(std::move(entry));
        }
    }
    if (const auto* transitions = r.Array("transitions")) {
        for (std::size_t i = 0; i < transitions->size(); ++i) {
            // Appended first and then read in place; ReadTransition adds nothing to this vector,
            // so the reference from back() stays valid during the call.
            s.transitions.emplace_back();
            if (!ReadTransition((*transitions)[i], fmt::format("{}/transitions/{}", path, i),
                                s.transitions.back(), false, error))
                return false;
        }
    }
    // Catches an array of the wrong type: "events": 5 makes Array return null, its block is
    // skipped, and the recorded failure comes out here.
    return r.Ok();
}

// Adds parameters and layers through the public Add methods and resolves no names, so a reference
// to something undefined passes here and is reported by Build.
bool ReadController(const nlohmann::json& json, AnimatorController& c, std::string& error) {
    Reader r(json, "", error);
    if (!r.IsObject()) return false;
    if (const auto* params = r.Array("parameters")) {
        for (std::size_t i = 0; i < params->size(); ++i) {
            const std::string ppath = fmt::format("/parameters/{}", i);
            Reader p((*params)[i], ppath, error);
            if (!p.IsObject()) return false;
            const std::string name = p.String("name", true);
            const std::string type = p.String("type", true);
            if (!p.Ok()) return false;
            AnimatorControllerParameterType t;
            if (type == "float")
                t = AnimatorControllerParameterType::Float;
            else if (type == "int")
                t = AnimatorControllerParameterType::Int;
            else if (type == "bool")
                t = AnimatorControllerParameterType::Bool;
            else if (type == "trigger")
                t = AnimatorControllerParameterType::Trigger;
            else {
                p.Fail(ppath + "/type", "expected float, int, bool or trigger");
                return false;
            }
            auto& param = c.AddParameter(name, t);
            // Each type reads "default" into its own field. A trigger has none, so a "default"
            // given for one is ignored.
            if (t == AnimatorControllerParameterType::Float) param.defaultFloat = p.Number("default", 0);
            if (t == AnimatorControllerParameterType::Int) param.defaultInt = p.Integer("default", 0);
            if (t == AnimatorControllerParameterType::Bool) param.defaultBool = p.Bool("default", false);
            if (!p.Ok()) return false;
        }
    }
    const auto* layers = r.Array("layers");
    if (!r.Ok()) return false;
    // Unlike the other arrays, layers are required. An empty array passes this test and is refused
    // by Build.
    if (!layers) {
        r.Fail("/layers", "expected an array of layers");
        return false;
    }
    for (std::size_t i = 0; i < layers->size(); ++i) {
        const std::string lpath = fmt::format("/layers/{}", i);
        Reader l((*layers)[i], lpath, error);
        if (!l.IsObject()) return false;
        // C++ does not fix the order in which these arguments are evaluated, so when two of the
        // fields are bad, either may be the one reported.
        auto& layer = c.AddLayer(l.String("name", true), l.Number("weight", 1), l.Bool("ikPass", false));
        layer.defaultState = l.String("defaultState", false);
        if (!l.Ok()) return false;
        if (const auto* states = l.Array("states")) {
            for (std::size_t s = 0; s < states->size(); ++s) {
                // States are held in a deque and filled in place, as are the transitions inside
                // them.
                layer.states.emplace_back();
                if (!ReadState((*states)[s], fmt::format("{}/states/{}", lpath, s), layer.states.back(),
                               error))
                    return false;
            }
        }
        if (const auto* any = l.Array("anyStateTransitions")) {
            for (std::size_t t = 0; t < any->size(); ++t) {
                layer.anyStateTransitions.emplace_back();
                if (!ReadTransition((*any)[t], fmt::format("{}/anyStateTransitions/{}", lpath, t),
                                    layer.anyStateTransitions.back(), true, error))
                    return false;
            }
        }
        // Catches "states" or "anyStateTransitions" of the wrong type. A missing "states" gets
        // past this point and is refused by Build as a layer without states.
        if (!l.Ok()) return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& json,
                                                                 std::string_view source,
                                                                 std::string& error) {
    error.clear();
    // Collected apart from `error` so that the source can be put in front once, at the end, and so
    // that the readers start with an empty string.
    std::string reason;
    std::string name;
    if (!json.is_object())
        reason = "/: expected an object";
    else if (!json.contains("name") || !json["name"].is_string() || json["name"].get<std::string>().empty())
        reason = "/name: expected the controller's name";
    else
        name = json["name"].get<std::string>();
    // The controller is only handed out once it has read and built in full.
    auto controller = std::make_shared<AnimatorController>(name);
    // Each step runs only if the previous one left no reason, so the message shown belongs to the
    // earliest failure.
    if (reason.empty() && ReadController(json, *controller, reason) && reason.empty())
        controller->Build(reason);
    // Tests both the reason and the built flag, so an unbuilt controller is never returned. A
    // message then reads like "player.json: /layers: a controller needs at least one layer".
    if (!reason.empty() || !controller->Built()) {
        error = fmt::format("{}: {}", source, reason.empty() ? "the controller did not build" : reason);
        return nullptr;
    }
    return controller;
}

// Reads the whole file into memory and parses it, then passes the path on as the source. Failures
// to open or parse carry the path too, so all errors from here begin with it.
std::shared_ptr<AnimatorController> AnimatorController::LoadFile(const std::string& path,
                                                                 std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = fmt::format("{}: cannot be read", path);
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json json;
    std::string why;
    if (!ParseJsonText(text.str(), json, why)) {
        error = fmt::format("{}: {}", path, why);
        return nullptr;
    }
    return FromJson(json, path, error);
}

}  // namespace engine
