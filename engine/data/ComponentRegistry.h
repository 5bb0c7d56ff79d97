#pragma once
// Component types that level and prefab files may name, each with the function that reads
// its scene values. Every layer registers its own types (the engine its colliders and UI,
// the game "Enemy", "DoorManager", ...), so the engine never needs to know them. Actions
// are named operations of a type that file events (button clicks) may call, and name
// kinds are asset names a field may hold ("clip" for audio clips; "prefab" is built in).

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/data/FieldReader.h"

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
    template <class T>
    using ReadFn = std::function<void(T&, FieldReader&)>;

    struct Entry {
        std::string name;
        std::type_index type = typeid(void);
        // A free-standing instance, used to check a file before building it.
        std::function<std::unique_ptr<Component>()> create;
        std::function<Component&(GameObject&)> add;
        std::function<void(Component&, FieldReader&)> read;
    };

    struct Action {
        std::function<bool(Component&)> accepts;
        std::function<void(Component&)> invoke;
    };

    using NameCheck = std::function<bool(Context&, const std::string& name)>;

    // Registers (or replaces) a type under `name`; a type without fields needs no read function.
    template <class T>
    void Register(std::string name, ReadFn<T> read = {});
    // Registers an action callable from file events on components of type T.
    template <class T>
    void RegisterAction(std::string call, std::function<void(T&)> action);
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
void ComponentRegistry::Register(std::string name, ReadFn<T> read) {
    Entry e;
    e.name = name;
    e.type = typeid(T);
    e.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    e.add = [](GameObject& object) -> Component& { return object.AddComponent<T>(); };
    e.read = [read = std::move(read)](Component& c, FieldReader& r) {
        if (read) read(static_cast<T&>(c), r);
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

}  // namespace engine
