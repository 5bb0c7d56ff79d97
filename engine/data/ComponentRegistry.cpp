/*
 * Looks up component types, actions and name kinds for the code that reads level files. A miss
 * yields null, not an error, and the pointers lead into the registry's own maps.
 */
#include "engine/data/ComponentRegistry.h"

namespace engine {

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

const ComponentRegistry::Entry* ComponentRegistry::FindByType(const std::type_info& type) const {
    // Walks the map in name order, so a type registered under two names is reported under the
    // alphabetically first.
    for (auto& [name, e] : entries_)
        if (e.type == std::type_index(type)) return &e;
    return nullptr;
}

std::vector<std::string> ComponentRegistry::TypeNames() const {
    std::vector<std::string> out;
    for (auto& [name, e] : entries_) out.push_back(name);
    return out;
}

const std::vector<ComponentRegistry::Action>* ComponentRegistry::FindActions(std::string_view call) const {
    auto it = actions_.find(call);
    return it == actions_.end() ? nullptr : &it->second;
}

const ComponentRegistry::NameCheck* ComponentRegistry::FindNameKind(std::string_view kind) const {
    auto it = nameKinds_.find(kind);
    return it == nameKinds_.end() ? nullptr : &it->second;
}

}  // namespace engine
