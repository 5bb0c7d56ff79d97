/*
 * Lets a level record set fields of a component, or the active state of an object, inside a prefab
 * instance. The type is registered with a table whose "object" entry reads the whole record; it
 * looks the named component type up in the registry and uses that type's own read function. The
 * same reader serves two passes: while validating it fills a scratch component, and while building
 * it finds the real object and component and writes to those.
 */
#include "content/levels/PrefabValues.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/FieldReader.h"
#include "engine/data/LevelSession.h"

#include <memory>
#include <typeindex>

namespace cellbreak {

namespace {

// Compares the exact dynamic type, so a component of a derived class does not match. The first
// match wins and null means there is none.
engine::Component* FindComponent(engine::GameObject& object, const std::type_index& type) {
    for (const auto& c : object.Components()) {
        const engine::Component& component = *c;
        if (std::type_index(typeid(component)) == type) return c.get();
    }
    return nullptr;
}

// "values" depends on "component", and "active" is an instruction rather than a member, so the
// whole record is read at once.
void ReadPrefabValues(PrefabValues& p, engine::FieldReader& r) {
    r.Read("object", p.object);
    r.Read("component", p.component);
    bool active = true;
    // Kept apart from the value, because `active` starts as true: without this flag a record that
    // omits the key would switch an inactive object on.
    const bool setsActive = r.Has("active");
    r.Read("active", active);
    const engine::FieldReader::Json* values = r.Raw("values");

    const engine::ComponentRegistry& registry = r.Session().Registry();
    const engine::ComponentRegistry::Entry* entry = nullptr;
    if (!p.component.empty()) {
        entry = registry.Find(p.component);
        if (!entry || entry->name == "PrefabValues") {
            r.Fail(r.PathOf("component"),
                   "the name of a registered component type ('" + p.component + "' is not one)");
            return;
        }
    }
    if (values && !entry) {
        r.Fail(r.PathOf("values"), "a \"component\" to read the values into");
        return;
    }
    if (values && !values->is_object()) {
        r.Fail(r.PathOf("values"), "an object of scene values");
        return;
    }
    if (!entry && !setsActive) {
        r.Fail(r.Path(), "a \"component\" with \"values\", or \"active\"");
        return;
    }

    if (r.Validating()) {
        // The instance's inside is not known until it is built; the values are checked
        // against a scratch component of the target type.
        if (entry && values) {
            std::unique_ptr<engine::Component> scratch = entry->create();
            engine::FieldReader sub(r.Session(), *values, r.PathOf("values"), entry->name);
            entry->read(*scratch, sub);
            // Unknown keys are caught in this pass; the build pass below does not repeat the
            // check.
            sub.CheckUnread(entry->keys);
        }
        return;
    }

    engine::GameObject* target = &p.GetGameObject();
    if (!p.object.empty()) {
        engine::Transform* t = target->GetTransform().Find(p.object);
        if (!t) {
            r.Fail(r.PathOf("object"), "an object inside the prefab instance '" + target->Name() + "' (no '" +
                                           p.object + "' in it)");
            return;
        }
        target = &t->GetGameObject();
    }
    if (entry && values) {
        // This can fail even after validation, which knew the type was registered but not whether
        // this object carries one.
        engine::Component* c = FindComponent(*target, entry->type);
        if (!c) {
            r.Fail(r.PathOf("component"), "a " + entry->name + " component on '" + target->Name() + "'");
            return;
        }
        engine::FieldReader sub(r.Session(), *values, r.PathOf("values"), entry->name);
        entry->read(*c, sub);
    }
    // Runs last, so a missing object or component returns before the active state changes.
    if (setsActive) target->SetActive(active);
}

}  // namespace

void RegisterPrefabValues(engine::ComponentRegistry& registry) {
    using Json = nlohmann::json;
    // The keys a record may hold; the loader checks "values" against the named component.
    const Json schema = {{"type", "object"},
                         {"properties",
                          {{"object", {{"type", "string"}}},
                           {"component", {{"type", "string"}}},
                           {"active", {{"type", "boolean"}}},
                           {"values", {{"type", "object"}}}}},
                         {"additionalProperties", false}};
    engine::FieldTable<PrefabValues> fields;
    // One custom entry reads the record; the others only declare their keys.
    fields.Custom("object", &ReadPrefabValues, schema["properties"]["object"]);
    // A new key needs an entry in the schema, one in this list and a read in ReadPrefabValues. Its
    // handler here stays empty, or the record would be read twice.
    for (const char* key : {"component", "active", "values"})
        fields.Custom(
            key, [](PrefabValues&, engine::FieldReader&) {}, schema["properties"][key]);
    registry.Register<PrefabValues>("PrefabValues", std::move(fields));
}

}  // namespace cellbreak
