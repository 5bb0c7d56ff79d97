#pragma once
// The scene values of one component type (or of a record inside one), declared once. The
// declaration drives reading a level file's object, knows every key the type accepts (so a
// key it does not declare is an error with the nearest declared key), and writes the JSON
// Schema that editors validate level files with.
//
//   FieldTable<SphereCollider> SphereColliderFields() {
//       using Self = SphereCollider;
//       return FieldTable<Self>().Include(ColliderFields()) CB_FIELDS(radius);
//   }
//
// CB_FIELD(m) names a member once: the key is the member's own name. Where a file's key
// differs from the member (a documented alias), the key is written out:
// `.Enum("imageType", &Self::type, ...)`. Fields are read in declaration order, which
// matters where one value bounds another (a slider's range before its value).

#include "engine/data/FieldReader.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class SceneEvent;

// The inclusive bounds of a numeric field, checked where it is read and written into the
// schema; `expected` is the refusal's wording when the default ("a number from a to b") reads
// poorly.
struct FieldRange {
    double min = 0;
    double max = 0;
    std::string expected;
};

template <class T>
class FieldTable {
public:
    using Json = nlohmann::json;
    using ReadFn = std::function<void(T&, FieldReader&)>;

    struct Entry {
        std::string key;
        ReadFn read;
        Json schema;
        bool required = false;
    };

    // A member read with its value type's decoder.
    template <class V, class B>
    FieldTable& Field(std::string_view key, V B::*member) {
        return Add(
            key, [member, key = std::string(key)](T& t, FieldReader& r) { r.Read(key, t.*member); },
            FieldCodec<V>::Schema());
    }
    // A number kept within `range`.
    template <class V, class B>
    FieldTable& Field(std::string_view key, V B::*member, FieldRange range);
    // A member the file must give.
    template <class V, class B>
    FieldTable& Required(std::string_view key, V B::*member);
    // An enumeration by name (or by its integer value).
    template <class E, class B>
    FieldTable& Enum(std::string_view key, E B::*member,
                     std::initializer_list<std::pair<std::string_view, E>> names);
    // A nested record, or a list of them, read by the record's own table.
    template <class R, class B>
    FieldTable& Record(std::string_view key, R B::*member, FieldTable<R> table);
    template <class R, class B>
    FieldTable& Records(std::string_view key, std::vector<R> B::*member, FieldTable<R> table);
    // Listeners of a file event: [{"target": reference, "call": action}, ...].
    template <class B>
    FieldTable& Event(std::string_view key, SceneEvent B::*member);
    // The name of an asset of a registered kind ("prefab", "clip").
    template <class B>
    FieldTable& Name(std::string_view key, std::string B::*member, std::string_view kind);
    // A value inside a member (`colors.normalColor`), reached by `access(target)`.
    template <class Access>
    FieldTable& Nested(std::string_view key, Access access) {
        using V = std::remove_reference_t<std::invoke_result_t<Access, T&>>;
        return Add(
            key,
            [access, key = std::string(key)](T& t, FieldReader& r) { r.Read(key, std::invoke(access, t)); },
            FieldCodec<V>::Schema());
    }
    // A value set through the component's own setter (which clamps or keeps invariants),
    // only when the file gives it.
    template <class Get, class Set>
    FieldTable& Property(std::string_view key, Get get, Set set);
    // A field with its own read function and schema.
    FieldTable& Custom(std::string_view key, ReadFn read, Json schema) {
        return Add(key, std::move(read), std::move(schema));
    }
    // Every field of a base type's table, first.
    template <class B>
    FieldTable& Include(const FieldTable<B>& base);

    // Reads every declared field of `r`'s object into `target`, then reports the keys the
    // object has that the table does not declare.
    void Read(T& target, FieldReader& r) const {
        for (const Entry& e : entries_) e.read(target, r);
        r.CheckUnread(Keys());
    }
    // Reads the declared fields only (the caller checks what is left).
    void ReadFields(T& target, FieldReader& r) const {
        for (const Entry& e : entries_) e.read(target, r);
    }
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        keys.reserve(entries_.size());
        for (const Entry& e : entries_) keys.push_back(e.key);
        return keys;
    }
    const std::vector<Entry>& Entries() const { return entries_; }
    // An object schema: the declared properties, the required ones, nothing else.
    Json Schema() const {
        Json properties = Json::object();
        Json required = Json::array();
        for (const Entry& e : entries_) {
            properties[e.key] = e.schema;
            if (e.required) required.push_back(e.key);
        }
        Json schema = {{"type", "object"}, {"properties", properties}, {"additionalProperties", false}};
        if (!required.empty()) schema["required"] = required;
        return schema;
    }

private:
    FieldTable& Add(std::string_view key, ReadFn read, Json schema, bool required = false) {
        entries_.push_back(Entry{std::string(key), std::move(read), std::move(schema), required});
        return *this;
    }

    std::vector<Entry> entries_;
};

namespace detail {
// Decodes a number already read into `value` against `range`; records the refusal.
bool CheckRange(double value, const FieldRange& range, FieldReader& r, const std::string& path);
nlohmann::json RangeSchema(nlohmann::json schema, const FieldRange& range);
nlohmann::json EnumSchema(const std::vector<std::pair<std::string, long long>>& names);
nlohmann::json EventSchema();
nlohmann::json NameSchema(std::string_view kind);
}  // namespace detail

template <class T>
template <class V, class B>
FieldTable<T>& FieldTable<T>::Field(std::string_view key, V B::*member, FieldRange range) {
    static_assert(std::is_arithmetic_v<V>, "a range bounds a number");
    Json schema = detail::RangeSchema(FieldCodec<V>::Schema(), range);
    return Add(
        key,
        [member, key = std::string(key), range = std::move(range)](T& t, FieldReader& r) {
            const Json* v = r.Raw(key);
            if (!v) return;
            V value{};
            if (!FieldCodec<V>::Decode(*v, value, r, r.PathOf(key))) return;
            if (detail::CheckRange(static_cast<double>(value), range, r, r.PathOf(key))) t.*member = value;
        },
        std::move(schema));
}

template <class T>
template <class V, class B>
FieldTable<T>& FieldTable<T>::Required(std::string_view key, V B::*member) {
    return Add(
        key, [member, key = std::string(key)](T& t, FieldReader& r) { r.Require(key, t.*member); },
        FieldCodec<V>::Schema(), true);
}

template <class T>
template <class E, class B>
FieldTable<T>& FieldTable<T>::Enum(std::string_view key, E B::*member,
                                   std::initializer_list<std::pair<std::string_view, E>> names) {
    std::vector<std::pair<std::string, E>> list;
    std::vector<std::pair<std::string, long long>> numbered;
    for (const auto& [name, value] : names) {
        list.emplace_back(std::string(name), value);
        numbered.emplace_back(std::string(name), static_cast<long long>(value));
    }
    return Add(
        key,
        [member, key = std::string(key), list = std::move(list)](T& t, FieldReader& r) {
            r.ReadEnumOf(key, t.*member, list);
        },
        detail::EnumSchema(numbered));
}

template <class T>
template <class R, class B>
FieldTable<T>& FieldTable<T>::Record(std::string_view key, R B::*member, FieldTable<R> table) {
    Json schema = table.Schema();
    return Add(
        key,
        [member, key = std::string(key), table = std::move(table)](T& t, FieldReader& r) {
            r.ReadRecord<R>(
                key, t.*member, [&table](R& record, FieldReader& sub) { table.ReadFields(record, sub); },
                table.Keys());
        },
        std::move(schema));
}

template <class T>
template <class R, class B>
FieldTable<T>& FieldTable<T>::Records(std::string_view key, std::vector<R> B::*member, FieldTable<R> table) {
    Json schema = {{"type", "array"}, {"items", table.Schema()}};
    return Add(
        key,
        [member, key = std::string(key), table = std::move(table)](T& t, FieldReader& r) {
            r.ReadRecords<R>(
                key, t.*member, [&table](R& record, FieldReader& sub) { table.ReadFields(record, sub); },
                table.Keys());
        },
        std::move(schema));
}

template <class T>
template <class B>
FieldTable<T>& FieldTable<T>::Event(std::string_view key, SceneEvent B::*member) {
    return Add(
        key, [member, key = std::string(key)](T& t, FieldReader& r) { r.ReadEvent(key, t.*member); },
        detail::EventSchema());
}

template <class T>
template <class B>
FieldTable<T>& FieldTable<T>::Name(std::string_view key, std::string B::*member, std::string_view kind) {
    return Add(
        key,
        [member, key = std::string(key), kind = std::string(kind)](T& t, FieldReader& r) {
            r.ReadName(key, kind, t.*member);
        },
        detail::NameSchema(kind));
}

template <class T>
template <class Get, class Set>
FieldTable<T>& FieldTable<T>::Property(std::string_view key, Get get, Set set) {
    using V = std::decay_t<std::invoke_result_t<Get, const T&>>;
    return Add(
        key,
        [get, set, key = std::string(key)](T& t, FieldReader& r) {
            if (!r.Has(key)) return;
            V value = std::invoke(get, std::as_const(t));
            const std::size_t failures = r.Failures();
            r.Read(key, value);
            if (r.Failures() == failures) std::invoke(set, t, value);
        },
        FieldCodec<V>::Schema());
}

template <class T>
template <class B>
FieldTable<T>& FieldTable<T>::Include(const FieldTable<B>& base) {
    static_assert(std::is_base_of_v<B, T>, "a table includes the fields of a base type");
    for (const auto& e : base.Entries())
        Add(
            e.key, [read = e.read](T& t, FieldReader& r) { read(static_cast<B&>(t), r); }, e.schema,
            e.required);
    return *this;
}

}  // namespace engine

// One field named by its member: the key is the member's name. Needs `Self` in scope.
#define CB_FIELD(member) #member, &Self::member

// `.Field(CB_FIELD(m))` for each member named.
#define CB_FIELDS(...) __VA_OPT__(CB_FIELDS_EXPAND(CB_FIELDS_EACH(__VA_ARGS__)))
#define CB_FIELDS_EACH(member, ...) \
    .Field(CB_FIELD(member)) __VA_OPT__(CB_FIELDS_AGAIN CB_FIELDS_PARENS(__VA_ARGS__))
#define CB_FIELDS_PARENS ()
#define CB_FIELDS_AGAIN() CB_FIELDS_EACH
#define CB_FIELDS_EXPAND(...) \
    CB_FIELDS_EXPAND3(CB_FIELDS_EXPAND3(CB_FIELDS_EXPAND3(CB_FIELDS_EXPAND3(__VA_ARGS__))))
#define CB_FIELDS_EXPAND3(...) \
    CB_FIELDS_EXPAND2(CB_FIELDS_EXPAND2(CB_FIELDS_EXPAND2(CB_FIELDS_EXPAND2(__VA_ARGS__))))
#define CB_FIELDS_EXPAND2(...) \
    CB_FIELDS_EXPAND1(CB_FIELDS_EXPAND1(CB_FIELDS_EXPAND1(CB_FIELDS_EXPAND1(__VA_ARGS__))))
#define CB_FIELDS_EXPAND1(...) __VA_ARGS__
