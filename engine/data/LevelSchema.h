#pragma once
// The JSON Schema (draft 2020-12) of level and prefab files for a component registry: the
// object tree the loader reads, and each registered component type's fields from its table,
// so an editor validates and completes level files. The loader stays the authority (it also
// checks references, names and prefab insides, which a schema cannot).

#include <nlohmann/json.hpp>

namespace engine {

class ComponentRegistry;

nlohmann::json LevelSchema(const ComponentRegistry& registry);

}  // namespace engine
