/*
 * Binds level-file JSON to the fields of the physics components. RegisterPhysicsComponents gives
 * the registry one callback per component type that has fields to read, and each callback writes
 * straight into the component it is handed. The three collider callbacks go through ReadCollider
 * for the fields they share, then read their own dimensions. Constraints accept several JSON
 * forms, so ReadConstraints decodes them from the raw value.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/FieldReader.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <string_view>
#include <utility>

namespace engine {

namespace {

using RC = RigidbodyConstraints;

constexpr std::pair<std::string_view, RC> kConstraintNames[] = {
    {"None", RC::None},
    {"FreezePositionX", RC::FreezePositionX},
    {"FreezePositionY", RC::FreezePositionY},
    {"FreezePositionZ", RC::FreezePositionZ},
    {"FreezeRotationX", RC::FreezeRotationX},
    {"FreezeRotationY", RC::FreezeRotationY},
    {"FreezeRotationZ", RC::FreezeRotationZ},
    {"FreezePosition", RC::FreezePosition},
    {"FreezeRotation", RC::FreezeRotation},
    {"FreezeAll", RC::FreezeAll},
};

// Adds the named flag to `out` instead of replacing it, so repeated calls build up a set. Names
// match exactly, case included; on a non-string or unknown name `out` is left as it was.
bool ConstraintByName(const nlohmann::json& v, RC& out) {
    // Must come before get_ref, which throws when the value is not a string.
    if (!v.is_string()) return false;
    const std::string& name = v.get_ref<const std::string&>();
    for (const auto& [n, flag] : kConstraintNames) {
        if (n == name) {
            out = out | flag;
            return true;
        }
    }
    return false;
}

void ReadConstraints(FieldReader& r, RC& out) {
    const nlohmann::json* v = r.Raw("constraints");
    // Without the key the component keeps the constraints it already has.
    if (!v) return;
    const std::string path = r.PathOf("constraints");
    constexpr std::string_view kExpected =
        "a constraint name (\"FreezeRotation\", ...), a list of them or an integer";
    // Collected in a local, so a bad entry halfway through a list leaves `out` untouched.
    RC value = RC::None;
    // A negative or too large integer fails this test, falls through to the name lookup and is
    // reported there as a non-string.
    if (v->is_number_integer() && v->get<long long>() >= 0 &&
        v->get<long long>() <= static_cast<long long>(RC::FreezeAll)) {
        // The mask clears any bit that is not part of FreezeAll.
        value = static_cast<RC>(v->get<unsigned>() & static_cast<unsigned>(RC::FreezeAll));
    } else if (v->is_array()) {
        // ["FreezeRotationX", "FreezeRotationZ"] ends as the OR of both flags; an empty list gives
        // None.
        for (const auto& item : *v) {
            if (!ConstraintByName(item, value)) {
                r.Fail(path, kExpected);
                return;
            }
        }
    } else if (!ConstraintByName(*v, value)) {
        r.Fail(path, kExpected);
        return;
    }
    out = value;
}

void ReadCombine(FieldReader& r, std::string_view key, PhysicMaterialCombine& out) {
    r.ReadEnum(key, out,
               {{"Average", PhysicMaterialCombine::Average},
                {"Minimum", PhysicMaterialCombine::Minimum},
                {"Multiply", PhysicMaterialCombine::Multiply},
                {"Maximum", PhysicMaterialCombine::Maximum}});
}

void ReadCollider(Collider& c, FieldReader& r) {
    r.Read("isTrigger", c.isTrigger);
    r.Read("center", c.center);
    r.ReadRecord<PhysicMaterial>("material", c.material, [](PhysicMaterial& m, FieldReader& mr) {
        mr.Read("name", m.name);
        mr.Read("dynamicFriction", m.dynamicFriction);
        mr.Read("staticFriction", m.staticFriction);
        mr.Read("bounciness", m.bounciness);
        ReadCombine(mr, "frictionCombine", m.frictionCombine);
        ReadCombine(mr, "bounceCombine", m.bounceCombine);
    });
}

}  // namespace

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    registry.Register<Rigidbody>("Rigidbody", [](Rigidbody& rb, FieldReader& r) {
        r.Read("mass", rb.mass);
        r.Read("drag", rb.drag);
        r.Read("angularDrag", rb.angularDrag);
        r.Read("useGravity", rb.useGravity);
        r.Read("isKinematic", rb.isKinematic);
        ReadConstraints(r, rb.constraints);
    });
    registry.Register<BoxCollider>("BoxCollider", [](BoxCollider& c, FieldReader& r) {
        ReadCollider(c, r);
        r.Read("size", c.size);
    });
    registry.Register<SphereCollider>("SphereCollider", [](SphereCollider& c, FieldReader& r) {
        ReadCollider(c, r);
        r.Read("radius", c.radius);
    });
    registry.Register<CapsuleCollider>("CapsuleCollider", [](CapsuleCollider& c, FieldReader& r) {
        ReadCollider(c, r);
        r.Read("radius", c.radius);
        r.Read("height", c.height);
        // The file names the axis, while the member holds its index: "Z" is stored as 2.
        r.ReadEnum("direction", c.direction, {{"X", 0}, {"Y", 1}, {"Z", 2}});
    });
    // Registered without a callback, so no fields are bound here.
    registry.Register<NavMeshObstacle>("NavMeshObstacle");
}

}  // namespace engine
