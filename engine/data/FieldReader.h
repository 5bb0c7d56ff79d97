#pragma once
// Reads the scene values of one component (or of a record inside one) from level data.
// A component type's read function is written once and runs twice: first on a scratch
// instance while the whole file is checked, then on the live component while the tree is
// built, so a file that cannot load is rejected before any object exists.
//
// Components declare their fields in a FieldTable (engine/data/FieldTable.h), which calls
// these readers. Absent fields keep the component's defaults; a present field of the wrong
// kind, and any field the table does not declare, is an error naming its JSON path.

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

class AnimatorController;
struct AudioClip;
class Component;
class GameObject;
class LevelSession;
class SceneEvent;
class Transform;

// What a reference in a file points to.
struct RefTarget {
    GameObject* object = nullptr;        // the live object (nullptr while checking)
    std::vector<Component*> components;  // its components (scratch copies while checking)
    // Inside a prefab instance: unknown until built, so its type is checked at build time.
    bool opaque = false;
};

class FieldReader {
public:
    using Json = nlohmann::json;

    FieldReader(LevelSession& session, const Json& object, std::string path, std::string owner);

    // Fields. Read keeps `out` when the key is absent; Require reports an absent key.
    template <class V>
    void Read(std::string_view key, V& out);
    template <class V>
    void Require(std::string_view key, V& out);
    template <class V>
    V Get(std::string_view key, V fallback);
    // An enumeration by name or by its integer value.
    template <class E>
    void ReadEnum(std::string_view key, E& out, std::initializer_list<std::pair<std::string_view, E>> names);
    template <class E>
    void ReadEnumOf(std::string_view key, E& out, const std::vector<std::pair<std::string, E>>& names);
    // A nested record, or a list of them, read by their own read function; `keys` are the
    // record's declared fields, any other key in it is an error.
    template <class R>
    void ReadRecord(std::string_view key, R& out, const std::function<void(R&, FieldReader&)>& read,
                    const std::vector<std::string>& keys);
    template <class R>
    void ReadRecords(std::string_view key, std::vector<R>& out,
                     const std::function<void(R&, FieldReader&)>& read, const std::vector<std::string>& keys);
    // The name of a registered prefab resource.
    void ReadPrefab(std::string_view key, std::string& out);
    // The name of an asset of a kind registered with the component registry ("clip", ...).
    void ReadName(std::string_view key, std::string_view kind, std::string& out);
    // Listeners: [{"target": ref, "call": "ActionName"}, ...], actions registered by type.
    void ReadEvent(std::string_view key, SceneEvent& out);

    // Lower-level access for custom fields.
    bool Has(std::string_view key) const;
    // The raw value (nullptr when absent); marks the key as read.
    const Json* Raw(std::string_view key);
    bool Validating() const;
    const std::string& Path() const { return path_; }
    std::string PathOf(std::string_view key) const;
    // Records "file: path: expected ..." for the file being loaded.
    void Fail(const std::string& path, std::string_view expected);
    // Records "file: path: <message>".
    void Report(const std::string& path, std::string_view message);
    // How many problems the file has so far (to tell whether a read succeeded).
    std::size_t Failures() const;
    bool ResolveReference(const Json& value, const std::string& path, RefTarget& out);
    // Registered name of a component type, for messages.
    std::string TypeName(const std::type_info& type) const;
    // Reports each key of this object that is not among `declared`, with the nearest declared
    // key when one is close ("did you mean ...").
    void CheckUnread(const std::vector<std::string>& declared);
    LevelSession& Session() const { return session_; }

private:
    LevelSession& session_;
    const Json& object_;
    std::string path_;
    std::string owner_;
    std::vector<std::string> read_;
};

// Decoders of field values, one per value type. A layer can add its own by specialising
// FieldCodec<V> with: static bool Decode(const Json&, V&, FieldReader&, const std::string& path)
// and static Json Schema() (the JSON Schema of the values it accepts).
template <class V, class Enable = void>
struct FieldCodec {
    static_assert(sizeof(V) == 0, "no FieldCodec for this field type");
};

namespace detail {
// The declared key nearest to `key` by edit distance, or empty when none is close.
std::string NearestKey(std::string_view key, const std::vector<std::string>& declared);
// Schemas shared by several decoders.
nlohmann::json NumberArraySchema(std::size_t n);
nlohmann::json ReferenceSchema();
bool DecodeFloats(const nlohmann::json& v, float* out, std::size_t n, FieldReader& r, const std::string& path,
                  std::string_view expected);
std::string EscapeKey(std::string_view key);
}  // namespace detail

template <>
struct FieldCodec<bool> {
    static nlohmann::json Schema() { return {{"type", "boolean"}}; }
    static bool Decode(const nlohmann::json& v, bool& out, FieldReader& r, const std::string& path) {
        if (!v.is_boolean()) {
            r.Fail(path, "true or false");
            return false;
        }
        out = v.get<bool>();
        return true;
    }
};

template <>
struct FieldCodec<int> {
    static nlohmann::json Schema() {
        return {{"type", "integer"}, {"minimum", -2147483648LL}, {"maximum", 2147483647LL}};
    }
    static bool Decode(const nlohmann::json& v, int& out, FieldReader& r, const std::string& path);
};

template <>
struct FieldCodec<float> {
    static nlohmann::json Schema() { return {{"type", "number"}}; }
    static bool Decode(const nlohmann::json& v, float& out, FieldReader& r, const std::string& path);
};

template <>
struct FieldCodec<double> {
    static nlohmann::json Schema() { return {{"type", "number"}}; }
    static bool Decode(const nlohmann::json& v, double& out, FieldReader& r, const std::string& path) {
        if (!v.is_number()) {
            r.Fail(path, "a number");
            return false;
        }
        out = v.get<double>();
        return true;
    }
};

template <>
struct FieldCodec<std::string> {
    static nlohmann::json Schema() { return {{"type", "string"}}; }
    static bool Decode(const nlohmann::json& v, std::string& out, FieldReader& r, const std::string& path) {
        if (!v.is_string()) {
            r.Fail(path, "a string");
            return false;
        }
        out = v.get<std::string>();
        return true;
    }
};

template <>
struct FieldCodec<Vec2> {
    static nlohmann::json Schema() { return detail::NumberArraySchema(2); }
    static bool Decode(const nlohmann::json& v, Vec2& out, FieldReader& r, const std::string& path) {
        return detail::DecodeFloats(v, &out.x, 2, r, path, "an array of 2 numbers");
    }
};

template <>
struct FieldCodec<Vec3> {
    static nlohmann::json Schema() { return detail::NumberArraySchema(3); }
    static bool Decode(const nlohmann::json& v, Vec3& out, FieldReader& r, const std::string& path) {
        return detail::DecodeFloats(v, &out.x, 3, r, path, "an array of 3 numbers");
    }
};

template <>
struct FieldCodec<Vec4> {
    static nlohmann::json Schema() { return detail::NumberArraySchema(4); }
    static bool Decode(const nlohmann::json& v, Vec4& out, FieldReader& r, const std::string& path) {
        return detail::DecodeFloats(v, &out.x, 4, r, path, "an array of 4 numbers");
    }
};

// Rotations are written as Euler angles in degrees, [x, y, z].
template <>
struct FieldCodec<Quat> {
    static nlohmann::json Schema() { return detail::NumberArraySchema(3); }
    static bool Decode(const nlohmann::json& v, Quat& out, FieldReader& r, const std::string& path);
};

// Colours: [r, g, b] or [r, g, b, a] with components 0 to 1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static nlohmann::json Schema();
    static bool Decode(const nlohmann::json& v, Color& out, FieldReader& r, const std::string& path);
};

// Layer masks: an integer bit mask, or a list of layer numbers 0 to 31.
template <>
struct FieldCodec<LayerMask> {
    static nlohmann::json Schema();
    static bool Decode(const nlohmann::json& v, LayerMask& out, FieldReader& r, const std::string& path);
};

// Audio clips by name, from the audio service's clip library (registered before the file).
template <>
struct FieldCodec<AudioClip*> {
    static nlohmann::json Schema() { return {{"type", nlohmann::json::array({"string", "null"})}}; }
    static bool Decode(const nlohmann::json& v, AudioClip*& out, FieldReader& r, const std::string& path);
};

// Animator controllers by name, from the animation service's library.
template <>
struct FieldCodec<std::shared_ptr<const AnimatorController>> {
    static nlohmann::json Schema() { return {{"type", nlohmann::json::array({"string", "null"})}}; }
    static bool Decode(const nlohmann::json& v, std::shared_ptr<const AnimatorController>& out,
                       FieldReader& r, const std::string& path);
};

template <class V>
struct FieldCodec<std::vector<V>> {
    static nlohmann::json Schema() { return {{"type", "array"}, {"items", FieldCodec<V>::Schema()}}; }
    static bool Decode(const nlohmann::json& v, std::vector<V>& out, FieldReader& r,
                       const std::string& path) {
        if (!v.is_array()) {
            r.Fail(path, "an array");
            return false;
        }
        out.clear();
        bool ok = true;
        for (std::size_t i = 0; i < v.size(); ++i) {
            V item{};
            ok = FieldCodec<V>::Decode(v[i], item, r, path + "/" + std::to_string(i)) && ok;
            out.push_back(std::move(item));
        }
        return ok;
    }
};

template <class V, std::size_t N>
struct FieldCodec<std::array<V, N>> {
    static nlohmann::json Schema() {
        return {{"type", "array"}, {"items", FieldCodec<V>::Schema()}, {"minItems", N}, {"maxItems", N}};
    }
    static bool Decode(const nlohmann::json& v, std::array<V, N>& out, FieldReader& r,
                       const std::string& path) {
        if (!v.is_array() || v.size() != N) {
            r.Fail(path, "an array of " + std::to_string(N) + " values");
            return false;
        }
        bool ok = true;
        for (std::size_t i = 0; i < N; ++i)
            ok = FieldCodec<V>::Decode(v[i], out[i], r, path + "/" + std::to_string(i)) && ok;
        return ok;
    }
};

// References to objects of the same file: "#id", a path of names from the file's root
// ("." for the root itself), {"id": ...} or {"path": ...}; null for none.
template <>
struct FieldCodec<GameObject*> {
    static nlohmann::json Schema() { return detail::ReferenceSchema(); }
    static bool Decode(const nlohmann::json& v, GameObject*& out, FieldReader& r, const std::string& path);
};

template <>
struct FieldCodec<Transform*> {
    static nlohmann::json Schema() { return detail::ReferenceSchema(); }
    static bool Decode(const nlohmann::json& v, Transform*& out, FieldReader& r, const std::string& path);
};

// A component of the referenced object: the first one of type T (or derived from it).
template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static nlohmann::json Schema() { return detail::ReferenceSchema(); }
    static bool Decode(const nlohmann::json& v, T*& out, FieldReader& r, const std::string& path) {
        out = nullptr;
        if (v.is_null()) return true;
        RefTarget target;
        if (!r.ResolveReference(v, path, target)) return false;
        for (Component* c : target.components) {
            if (auto* t = dynamic_cast<T*>(c)) {
                out = r.Validating() ? nullptr : t;
                return true;
            }
        }
        if (target.opaque) return true;
        r.Fail(path, "a reference to an object with a " + r.TypeName(typeid(T)) + " component");
        return false;
    }
};

template <class T>
struct FieldCodec<Ref<T>> {
    static nlohmann::json Schema() { return detail::ReferenceSchema(); }
    static bool Decode(const nlohmann::json& v, Ref<T>& out, FieldReader& r, const std::string& path) {
        T* raw = nullptr;
        if (!FieldCodec<T*>::Decode(v, raw, r, path)) return false;
        out = Ref<T>(raw);
        return true;
    }
};

template <class V>
void FieldReader::Read(std::string_view key, V& out) {
    if (const Json* v = Raw(key)) FieldCodec<V>::Decode(*v, out, *this, PathOf(key));
}

template <class V>
void FieldReader::Require(std::string_view key, V& out) {
    if (const Json* v = Raw(key))
        FieldCodec<V>::Decode(*v, out, *this, PathOf(key));
    else
        Fail(PathOf(key), "a value (the field is required)");
}

template <class V>
V FieldReader::Get(std::string_view key, V fallback) {
    Read(key, fallback);
    return fallback;
}

template <class E>
void FieldReader::ReadEnum(std::string_view key, E& out,
                           std::initializer_list<std::pair<std::string_view, E>> names) {
    std::vector<std::pair<std::string, E>> list;
    for (const auto& [name, value] : names) list.emplace_back(std::string(name), value);
    ReadEnumOf(key, out, list);
}

template <class E>
void FieldReader::ReadEnumOf(std::string_view key, E& out,
                             const std::vector<std::pair<std::string, E>>& names) {
    const Json* v = Raw(key);
    if (!v) return;
    if (v->is_string()) {
        for (auto& [name, value] : names)
            if (v->get<std::string>() == name) {
                out = value;
                return;
            }
    } else if (v->is_number_integer()) {
        for (auto& [name, value] : names)
            if (v->get<long long>() == static_cast<long long>(value)) {
                out = value;
                return;
            }
    }
    std::string expected = "one of";
    for (auto& [name, value] : names) expected += std::string(expected == "one of" ? " " : ", ") + name;
    Fail(PathOf(key), expected);
}

template <class R>
void FieldReader::ReadRecord(std::string_view key, R& out, const std::function<void(R&, FieldReader&)>& read,
                             const std::vector<std::string>& keys) {
    const Json* v = Raw(key);
    if (!v) return;
    if (!v->is_object()) {
        Fail(PathOf(key), "an object");
        return;
    }
    FieldReader sub(session_, *v, PathOf(key), owner_);
    read(out, sub);
    sub.CheckUnread(keys);
}

template <class R>
void FieldReader::ReadRecords(std::string_view key, std::vector<R>& out,
                              const std::function<void(R&, FieldReader&)>& read,
                              const std::vector<std::string>& keys) {
    const Json* v = Raw(key);
    if (!v) return;
    if (!v->is_array()) {
        Fail(PathOf(key), "an array of objects");
        return;
    }
    out.clear();
    for (std::size_t i = 0; i < v->size(); ++i) {
        const std::string itemPath = PathOf(key) + "/" + std::to_string(i);
        R item{};
        if (!(*v)[i].is_object())
            Fail(itemPath, "an object");
        else {
            FieldReader sub(session_, (*v)[i], itemPath, owner_);
            read(item, sub);
            sub.CheckUnread(keys);
        }
        out.push_back(std::move(item));
    }
}

}  // namespace engine
