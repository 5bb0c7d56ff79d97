/*
 * Builds the whole schema as one nlohmann::json value. LevelSchema puts the shared pieces under
 * "$defs" and links them by "$ref": the root and each object list components, a component is
 * matched to its type's definition by its "type" value, and objects nest through "children". The
 * helpers return fragments and keep no state.
 */
#include "engine/data/LevelSchema.h"

#include "engine/data/ComponentRegistry.h"

namespace engine {

namespace {

using Json = nlohmann::json;

Json Vec3Schema() {
    return {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 3}, {"maxItems", 3}};
}

// Refers to the definition by name instead of copying it, which lets an object hold a list of
// objects without endless nesting. The name must be a key that LevelSchema puts in "$defs".
Json ArrayOf(const std::string& def) { return {{"type", "array"}, {"items", {{"$ref", "#/$defs/" + def}}}}; }

// What the root of a file and every object share.
Json IdentityProperties() {
    return {{"id", {{"type", "string"}, {"minLength", 1}}},
            {"tag", {{"type", "string"}, {"minLength", 1}}},
            {"layer", {{"type", "integer"}, {"minimum", 0}, {"maximum", 31}}},
            {"components", ArrayOf("component")}};
}

Json ObjectSchema() {
    Json properties = IdentityProperties();
    properties["name"] = {{"type", "string"}, {"minLength", 1}, {"pattern", "^[^/]+$"}};
    properties["active"] = {{"type", "boolean"}};
    properties["position"] = Vec3Schema();
    properties["rotation"] = Vec3Schema();
    properties["scale"] = Vec3Schema();
    properties["prefab"] = {{"type", "string"}, {"minLength", 1}};
    properties["children"] = ArrayOf("object");
    // "additionalProperties" looks only at the "properties" beside it, so the identity keys are
    // merged into this table; behind a separate "$ref" they would be rejected.
    return {{"type", "object"}, {"properties", properties}, {"additionalProperties", false}};
}

Json ReferenceSchema() {
    // Exactly one branch may match. The two object forms each demand their own key and forbid
    // others, so {"id": "a", "path": "b"} matches neither and fails.
    return {{"description",
             "\"#id\", a path of names from the file's root (\".\" for the root), "
             "{\"id\": ...} or {\"path\": ...}; null for none"},
            {"oneOf", Json::array({Json{{"type", "string"}},
                                   Json{{"type", "object"},
                                        {"properties", {{"id", {{"type", "string"}}}}},
                                        {"required", {"id"}},
                                        {"additionalProperties", false}},
                                   Json{{"type", "object"},
                                        {"properties", {{"path", {{"type", "string"}}}}},
                                        {"required", {"path"}},
                                        {"additionalProperties", false}},
                                   Json{{"type", "null"}}})}};
}

Json EventSchema() {
    return {{"type", "array"},
            {"items",
             {{"type", "object"},
              {"properties", {{"target", {{"$ref", "#/$defs/reference"}}}, {"call", {{"type", "string"}}}}},
              {"required", {"target", "call"}},
              {"additionalProperties", false}}}};
}

// One component type: its "type" and "enabled", then its declared fields.
Json ComponentTypeSchema(const ComponentRegistry::Entry& entry) {
    Json schema = entry.schema.is_object() ? entry.schema : Json{{"type", "object"}};
    // Indexing a missing key inserts null, which the next line turns into an empty object. This
    // works on a copy, so the registry's entry stays as it was.
    Json& properties = schema["properties"];
    if (!properties.is_object()) properties = Json::object();
    // Written after the declared fields, so these two win over a field of the same name.
    properties["type"] = {{"const", entry.name}};
    properties["enabled"] = {{"type", "boolean"}};
    schema["additionalProperties"] = false;
    return schema;
}

}  // namespace

nlohmann::json LevelSchema(const ComponentRegistry& registry) {
    Json defs = Json::object();
    defs["reference"] = ReferenceSchema();
    defs["event"] = EventSchema();
    defs["object"] = ObjectSchema();

    Json names = Json::array();
    Json byType = Json::array();
    for (const std::string& name : registry.TypeNames()) {
        const ComponentRegistry::Entry* entry = registry.Find(name);
        names.push_back(name);
        defs["component." + name] = ComponentTypeSchema(*entry);
        // An "if" built on "properties" also holds when "type" is absent, so it is "required"
        // below that rejects a component without a type.
        byType.push_back({{"if", {{"properties", {{"type", {{"const", name}}}}}}},
                          {"then", {{"$ref", "#/$defs/component." + name}}}});
    }
    defs["component"] = {{"type", "object"},
                         {"properties", {{"type", {{"enum", names}}}}},
                         {"required", {"type"}},
                         {"allOf", byType}};

    Json top = IdentityProperties();
    top["$schema"] = {{"type", "string"}};
    top["resource"] = {{"type", "string"}};
    top["objects"] = ArrayOf("object");
    return {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
            {"title", "cellbreak level file"},
            {"type", "object"},
            {"properties", top},
            {"additionalProperties", false},
            {"$defs", defs}};
}

}  // namespace engine
