/*
 * Turns the JSON fields of one component into C++ values and reports whatever does not fit. A read
 * fetches its value through Raw, which notes the key as used, and passes it to a FieldCodec or a
 * Read method that checks it before storing it. Problems go to the LevelSession with a JSON
 * pointer to the exact spot, and reading carries on with the next field, so one pass can report
 * many mistakes. CheckUnread has to come after the reads, because it treats keys that were neither
 * read nor declared as unknown. While the session is validating, events are checked but no
 * listener is attached.
 */
#include "engine/data/FieldReader.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/Audio.h"
#include "engine/core/Context.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/LevelSession.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace engine {

namespace detail {

// Works in a single pass, so the '~' that it writes is not escaped again: "a/b~c" becomes
// "a~1b~0c".
std::string EscapeKey(std::string_view key) {
    // JSON pointer escaping: '~' is "~0" and '/' is "~1".
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::string NearestKey(std::string_view key, const std::vector<std::string>& declared) {
    // Levenshtein distance, case-insensitive; a key counts as near when at most a third of
    // its letters (at least one, at most three) differ, or when a declared key holds it whole.
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    std::string best;
    // Starts one above the largest distance allowed, so the strict comparison below also enforces
    // the limit. "colour" has 6 letters, which allows 2 and starts at 3; "color" is 1 away and is
    // taken.
    std::size_t bestDistance = std::min<std::size_t>(3, std::max<std::size_t>(1, key.size() / 3)) + 1;
    // One row of the distance table is enough: after step i, row[j] is the distance between the
    // first i letters of the key and the first j letters of the candidate.
    std::vector<std::size_t> row;
    for (const std::string& candidate : declared) {
        row.resize(candidate.size() + 1);
        for (std::size_t j = 0; j <= candidate.size(); ++j) row[j] = j;
        for (std::size_t i = 1; i <= key.size(); ++i) {
            // Keeps the previous row's value at j - 1, which the loop is about to overwrite and
            // which the substitution case needs.
            std::size_t diagonal = row[0];
            row[0] = i;
            for (std::size_t j = 1; j <= candidate.size(); ++j) {
                const std::size_t above = row[j];
                const std::size_t cost = lower(key[i - 1]) == lower(candidate[j - 1]) ? 0 : 1;
                row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + cost});
                diagonal = above;
            }
        }
        // Strictly less, so the key declared first wins a tie.
        if (row[candidate.size()] < bestDistance) {
            bestDistance = row[candidate.size()];
            best = candidate;
        }
    }
    // Keys under four letters stop here, since so short a text turns up inside many unrelated
    // names. "friction" goes on: it is 7 edits from "dynamicFriction", far over its limit of 2,
    // and only the search below finds it.
    if (!best.empty() || key.size() < 4) return best;
    // Else a declared key that holds the whole key ("friction" in "dynamicFriction").
    auto holds = [&](const std::string& candidate) {
        return std::search(candidate.begin(), candidate.end(), key.begin(), key.end(),
                           [&](char a, char b) { return lower(a) == lower(b); }) != candidate.end();
    };
    for (const std::string& candidate : declared)
        if (holds(candidate)) return candidate;
    return best;
}

// Equal minimum and maximum demand exactly n numbers, the same rule that DecodeFloats applies when
// reading.
nlohmann::json NumberArraySchema(std::size_t n) {
    return {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", n}, {"maxItems", n}};
}

nlohmann::json ReferenceSchema() { return {{"$ref", "#/$defs/reference"}}; }

// Writes n floats from out onwards and stops at the first bad element, whose index is added to the
// path. Elements before it have been stored by then, so a caller that must keep its old value on
// failure decodes into a temporary.
bool DecodeFloats(const nlohmann::json& v, float* out, std::size_t n, FieldReader& r, const std::string& path,
                  std::string_view expected) {
    if (!v.is_array() || v.size() != n) {
        r.Fail(path, expected);
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (!FieldCodec<float>::Decode(v[i], out[i], r, path + "/" + std::to_string(i))) return false;
    }
    return true;
}

}  // namespace detail

bool FieldCodec<float>::Decode(const nlohmann::json& v, float& out, FieldReader& r, const std::string& path) {
    if (!v.is_number()) {
        r.Fail(path, "a number");
        return false;
    }
    // Read as a double so the range can be tested before narrowing: 1e39 is a valid double but too
    // large for a float, and converting it unchecked would be undefined.
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        r.Fail(path, "a number within float range");
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool FieldCodec<int>::Decode(const nlohmann::json& v, int& out, FieldReader& r, const std::string& path) {
    // Whole numbers written with a fraction part (3.0) are accepted; 3.5 is not.
    if (v.is_number_integer() || (v.is_number_float() && std::floor(v.get<double>()) == v.get<double>())) {
        // A double holds every 32-bit integer exactly, so the limits are sharp: 2147483647 passes
        // and 2147483648 falls through to the failure below.
        const double d = v.get<double>();
        if (d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) {
            out = static_cast<int>(v.is_number_integer() ? v.get<long long>() : static_cast<long long>(d));
            return true;
        }
    }
    r.Fail(path, "a 32-bit integer");
    return false;
}

bool FieldCodec<Quat>::Decode(const nlohmann::json& v, Quat& out, FieldReader& r, const std::string& path) {
    // The angles land in a local first, so a bad element leaves the caller's rotation untouched.
    // Passing &euler.x relies on x, y and z lying next to each other.
    Vec3 euler{};
    if (!detail::DecodeFloats(v, &euler.x, 3, r, path, "Euler angles in degrees, [x, y, z]")) return false;
    out = Euler(euler);
    return true;
}

nlohmann::json FieldCodec<Color>::Schema() {
    using Json = nlohmann::json;
    Json component = {{"type", "number"}, {"minimum", 0}, {"maximum", 1}};
    return {{"oneOf",
             Json::array({Json{{"type", "array"}, {"items", component}, {"minItems", 3}, {"maxItems", 4}},
                          Json{{"type", "string"}, {"pattern", "^#([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"}}})}};
}

bool FieldCodec<Color>::Decode(const nlohmann::json& v, Color& out, FieldReader& r, const std::string& path) {
    constexpr std::string_view expected = "a colour: [r, g, b], [r, g, b, a] (0 to 1) or \"#RRGGBB[AA]\"";
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        // The digits are checked before std::stoi sees them, so it cannot throw here. Lengths 7
        // and 9 are '#' plus three or four pairs.
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            std::all_of(s.begin() + 1, s.end(),
                        [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
            auto byte = [&](std::size_t i) {
                return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f;
            };
            // Each index is where a pair starts, after the '#'. "#FF8000" gives 255/255 = 1,
            // 128/255 = about 0.502 and 0, with alpha 1 because there is no fourth pair.
            out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
            return true;
        }
        r.Fail(path, expected);
        return false;
    }
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) {
        r.Fail(path, expected);
        return false;
    }
    // Starting at 1 makes a three-number colour opaque. The local array also means that out
    // changes only once every component has passed.
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < v.size(); ++i) {
        const std::string at = path + "/" + std::to_string(i);
        if (!FieldCodec<float>::Decode(v[i], c[i], r, at)) return false;
        if (c[i] < 0 || c[i] > 1) {
            r.Fail(at, "a colour component from 0 to 1");
            return false;
        }
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

nlohmann::json FieldCodec<LayerMask>::Schema() {
    using Json = nlohmann::json;
    Json layer = {{"type", "integer"}, {"minimum", 0}, {"maximum", 31}};
    return {{"oneOf", Json::array({Json{{"type", "integer"}, {"minimum", 0}, {"maximum", 4294967295LL}},
                                   Json{{"type", "array"}, {"items", layer}}})}};
}

bool FieldCodec<LayerMask>::Decode(const nlohmann::json& v, LayerMask& out, FieldReader& r,
                                   const std::string& path) {
    // The JSON parser stores non-negative integers as unsigned, so -1 and 3.0 do not pass this
    // test. The upper bound is a mask with all 32 bits set.
    if (v.is_number_unsigned() && v.get<unsigned long long>() <= 0xFFFFFFFFull) {
        out.value = static_cast<unsigned>(v.get<unsigned long long>());
        return true;
    }
    if (v.is_array()) {
        // Collected in a local, so a bad entry in the middle of the list does not leave half a
        // mask in the field. Repeated layers do no harm, because the masks are combined with |.
        LayerMask mask;
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number_integer() || v[i].get<long long>() < 0 || v[i].get<long long>() > 31) {
                r.Fail(path + "/" + std::to_string(i), "a layer number from 0 to 31");
                return false;
            }
            mask = mask | LayerMask::Of(static_cast<int>(v[i].get<long long>()));
        }
        out = mask;
        return true;
    }
    r.Fail(path, "a layer mask: a non-negative 32-bit integer or a list of layers 0 to 31");
    return false;
}

bool FieldCodec<GameObject*>::Decode(const nlohmann::json& v, GameObject*& out, FieldReader& r,
                                     const std::string& path) {
    // Cleared before anything is checked, so a failed reference leaves null and not the earlier
    // value. A JSON null is a valid way to say "no object"; the codecs below follow the same
    // pattern.
    out = nullptr;
    if (v.is_null()) return true;
    RefTarget target;
    if (!r.ResolveReference(v, path, target)) return false;
    out = target.object;
    return true;
}

bool FieldCodec<Transform*>::Decode(const nlohmann::json& v, Transform*& out, FieldReader& r,
                                    const std::string& path) {
    out = nullptr;
    if (v.is_null()) return true;
    RefTarget target;
    if (!r.ResolveReference(v, path, target)) return false;
    // A reference can resolve without yielding an object, so the pointer is tested before its
    // transform is taken.
    out = target.object ? &target.object->GetTransform() : nullptr;
    return true;
}

bool FieldCodec<AudioClip*>::Decode(const nlohmann::json& v, AudioClip*& out, FieldReader& r,
                                    const std::string& path) {
    out = nullptr;
    if (v.is_null()) return true;
    Audio* audio = r.Session().Ctx().audio;
    if (!v.is_string()) {
        r.Fail(path, "the name of a registered audio clip");
        return false;
    }
    const std::string name = v.get<std::string>();
    // The lookup happens while the file is read, so clips have to be registered by then. Without
    // an audio system the result is null and the name is reported as unknown.
    out = audio ? audio->Clips().Find(name) : nullptr;
    if (!out) {
        r.Fail(path, "the name of a registered audio clip ('" + name + "' is unknown)");
        return false;
    }
    return true;
}

bool FieldCodec<std::shared_ptr<const AnimatorController>>::Decode(
    const nlohmann::json& v, std::shared_ptr<const AnimatorController>& out, FieldReader& r,
    const std::string& path) {
    out = nullptr;
    if (v.is_null()) return true;
    AnimationSystem* animation = r.Session().Ctx().animation;
    if (!v.is_string()) {
        r.Fail(path, "the name of a registered animator controller");
        return false;
    }
    const std::string name = v.get<std::string>();
    // Without an animation system the controller counts as unknown too, so the name is reported
    // and the field stays empty.
    out = animation ? animation->FindController(name) : nullptr;
    if (!out) {
        r.Fail(path, "the name of a registered animator controller ('" + name + "' is unknown)");
        return false;
    }
    return true;
}

FieldReader::FieldReader(LevelSession& session, const Json& object, std::string path, std::string owner)
    : session_(session), object_(object), path_(std::move(path)), owner_(std::move(owner)) {}

// Only asks; it does not mark the key as read, so CheckUnread can still report it.
bool FieldReader::Has(std::string_view key) const { return object_.is_object() && object_.contains(key); }

// Returns null for an absent key, which callers treat as "keep the default", not as a failure. The
// key is noted even if its value later proves wrong, so a bad value is not reported a second time
// as an unknown field.
const FieldReader::Json* FieldReader::Raw(std::string_view key) {
    if (!object_.is_object()) return nullptr;
    auto it = object_.find(key);
    if (it == object_.end()) return nullptr;
    if (std::find(read_.begin(), read_.end(), key) == read_.end()) read_.emplace_back(key);
    return &*it;
}

bool FieldReader::Validating() const { return session_.Validating(); }

// Builds the JSON pointer for error messages: path "/a" and key "b/c" give "/a/b~1c".
std::string FieldReader::PathOf(std::string_view key) const { return path_ + "/" + detail::EscapeKey(key); }

void FieldReader::Fail(const std::string& path, std::string_view expected) { session_.Fail(path, expected); }

void FieldReader::Report(const std::string& path, std::string_view message) {
    session_.Report(path, message);
}

std::size_t FieldReader::Failures() const { return session_.Failures(); }

bool FieldReader::ResolveReference(const Json& value, const std::string& path, RefTarget& out) {
    return session_.Resolve(value, path, out);
}

std::string FieldReader::TypeName(const std::type_info& type) const {
    // For wording messages only: a type without a registered name still leaves a readable
    // sentence.
    if (const auto* e = session_.Registry().FindByType(type)) return e->name;
    return "matching";
}

void FieldReader::CheckUnread(const std::vector<std::string>& declared) {
    if (!object_.is_object()) return;
    for (auto it = object_.begin(); it != object_.end(); ++it) {
        if (std::find(read_.begin(), read_.end(), it.key()) != read_.end()) continue;
        // A declared key that was not read is still valid, for example when the reading code had
        // no need of it, so only undeclared keys are reported.
        if (std::find(declared.begin(), declared.end(), it.key()) != declared.end()) continue;
        std::string message = "`" + it.key() + "`: unknown field of " + owner_;
        if (const std::string near = detail::NearestKey(it.key(), declared); !near.empty())
            message += "; did you mean `" + near + "`?";
        Report(PathOf(it.key()), message);
    }
}

void FieldReader::ReadPrefab(std::string_view key, std::string& out) {
    const Json* v = Raw(key);
    if (!v) return;
    if (!v->is_string()) {
        Fail(PathOf(key), "the name of a prefab resource");
        return;
    }
    const std::string name = v->get<std::string>();
    // An empty name means no prefab and is stored as it is. Other names must be known to the
    // session, and out keeps its old value on failure.
    if (!name.empty() && !session_.HasPrefab(name)) {
        Fail(PathOf(key), "the name of a registered prefab resource ('" + name + "' is not registered)");
        return;
    }
    out = name;
}

void FieldReader::ReadName(std::string_view key, std::string_view kind, std::string& out) {
    // "prefab" is answered by the session and not by a registered check, so it has to be handled
    // before the registry lookup.
    if (kind == "prefab") {
        ReadPrefab(key, out);
        return;
    }
    const Json* v = Raw(key);
    if (!v) return;
    const std::string what = "the name of a registered " + std::string(kind);
    if (!v->is_string()) {
        Fail(PathOf(key), what);
        return;
    }
    const std::string name = v->get<std::string>();
    const auto* check = session_.Registry().FindNameKind(kind);
    // Comes before the test for an empty name, so a field whose kind is not registered fails even
    // when its text is empty.
    if (!check) {
        Fail(PathOf(key), what + " (no '" + std::string(kind) + "' names are registered)");
        return;
    }
    if (!name.empty() && !(*check)(session_.Ctx(), name)) {
        Fail(PathOf(key), what + " ('" + name + "' is unknown)");
        return;
    }
    out = name;
}

void FieldReader::ReadEvent(std::string_view key, SceneEvent& out) {
    const Json* v = Raw(key);
    if (!v) return;
    const std::string path = PathOf(key);
    if (!v->is_array()) {
        Fail(path, "an array of listeners {\"target\": reference, \"call\": action}");
        return;
    }
    for (std::size_t i = 0; i < v->size(); ++i) {
        const Json& item = (*v)[i];
        const std::string at = path + "/" + std::to_string(i);
        // The size test comes on top of the two required keys and so rules out extra ones. A bad
        // listener is reported and skipped, while the rest of the array is still read.
        if (!item.is_object() || !item.contains("target") || !item.contains("call") ||
            !item["call"].is_string() || item.size() != 2) {
            Fail(at, "a listener {\"target\": reference, \"call\": action}");
            continue;
        }
        const std::string call = item["call"].get<std::string>();
        const auto* actions = session_.Registry().FindActions(call);
        if (!actions) {
            Fail(at + "/call", "a registered action ('" + call + "' is not registered)");
            continue;
        }
        RefTarget target;
        if (!ResolveReference(item["target"], at + "/target", target)) continue;
        bool bound = false;
        // Components form the outer loop, so their order decides when several accept the call; the
        // order of registration does not.
        for (Component* c : target.components) {
            for (const auto& action : *actions) {
                if (!action.accepts(*c)) continue;
                bound = true;
                if (!Validating()) {
                    // The listener may outlive the component, so it holds a Ref and does nothing
                    // once Get returns null. The action is copied, which keeps the listener
                    // independent of later changes to the registry's list.
                    Ref<Component> ref(c);
                    auto invoke = action.invoke;
                    out.AddListener([ref, invoke] {
                        if (Component* live = ref.Get()) invoke(*live);
                    });
                }
                break;
            }
            if (bound) break;
        }
        // A target marked opaque is let through unbound, because a missing component proves
        // nothing there.
        if (!bound && !target.opaque)
            Fail(at + "/target", "an object with a component that has the action '" + call + "'");
    }
}

}  // namespace engine
