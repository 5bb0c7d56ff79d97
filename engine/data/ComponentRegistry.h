#pragma once
// Component types that level and prefab files may name, each with the table of its scene
// values (engine/data/FieldTable.h). Every layer registers its own types (the engine its colliders and UI,
// the game "Enemy", "DoorManager", ...), so the engine never needs to know them. Actions
// are named operations of a type that file events (button clicks) may call, and name
// kinds are asset names a field may hold ("clip" for audio clips; "prefab" is built in).

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/data/FieldReader.h"
#include "engine/data/FieldTable.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Component;
class Context;
class GameObject;

class ComponentRegistry {
public:
    struct Entry {
        std::string name;
        std::type_index type = typeid(void);
        // A free-standing instance, used to check a file before building it.
        std::function<std::unique_ptr<Component>()> create;
        std::function<Component&(GameObject&)> add;
        std::function<void(Component&, FieldReader&)> read;
        std::vector<std::string> keys;  // every field the type declares
        nlohmann::json schema;          // the JSON Schema of its fields
    };

    struct Action {
        std::function<bool(Component&)> accepts;
        std::function<void(Component&)> invoke;
    };

    using NameCheck = std::function<bool(Context&, const std::string& name)>;

    // Registers (or replaces) a type under `name` with its fields; a type without fields
    // needs no table.
    template <class T>
    void Register(std::string name, FieldTable<T> fields = {});
    // Registers an action callable from file events on components of type T.
    template <class T>
    void RegisterAction(std::string call, std::function<void(T&)> action);
    // Registers methods of T as actions under their names.
    template <class T>
    void RegisterActions(std::initializer_list<std::pair<const char*, void (T::*)()>> methods);
    // Registers a kind of asset name and how to tell whether a name exists.
    void RegisterNameKind(std::string kind, NameCheck check) {
        nameKinds_[std::move(kind)] = std::move(check);
    }

    const Entry* Find(std::string_view name) const;
    const Entry* FindByType(const std::type_info& type) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    std::vector<std::string> TypeNames() const;
    const std::vector<Action>* FindActions(std::string_view call) const;
    const NameCheck* FindNameKind(std::string_view kind) const;

private:
    std::map<std::string, Entry, std::less<>> entries_;
    std::map<std::string, std::vector<Action>, std::less<>> actions_;
    std::map<std::string, NameCheck, std::less<>> nameKinds_;
};

template <class T>
void ComponentRegistry::Register(std::string name, FieldTable<T> fields) {
    Entry e;
    e.name = name;
    e.type = typeid(T);
    e.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    e.add = [](GameObject& object) -> Component& { return object.AddComponent<T>(); };
    e.keys = fields.Keys();
    e.schema = fields.Schema();
    e.read = [fields = std::move(fields)](Component& c, FieldReader& r) {
        fields.ReadFields(static_cast<T&>(c), r);
    };
    entries_[std::move(name)] = std::move(e);
}

template <class T>
void ComponentRegistry::RegisterAction(std::string call, std::function<void(T&)> action) {
    Action a;
    a.accepts = [](Component& c) { return dynamic_cast<T*>(&c) != nullptr; };
    a.invoke = [action = std::move(action)](Component& c) {
        if (auto* t = dynamic_cast<T*>(&c)) action(*t);
    };
    actions_[std::move(call)].push_back(std::move(a));
}

template <class T>
void ComponentRegistry::RegisterActions(
    std::initializer_list<std::pair<const char*, void (T::*)()>> methods) {
    for (const auto& [name, method] : methods)
        RegisterAction<T>(name, [m = method](T& target) { (target.*m)(); });
}

}  // namespace engine
