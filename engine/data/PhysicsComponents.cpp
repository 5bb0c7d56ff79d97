/*
 * Describes the fields of the physics components in tables and hands them to the registry under
 * their type names. Colliders start from ColliderFields, which nests the material table, and then
 * add their own shape fields. Rigidbody has plain fields plus one custom field, whose reader and
 * schema both draw on kConstraintFlags. RegisterPhysicsComponents is the only entry point; the
 * rest is local to it.
 */
#include "engine/data/PhysicsComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

namespace {

FieldTable<PhysicMaterial> MaterialFields() {
    using Self = PhysicMaterial;
    // One name list serves both combine fields, so they accept the same spellings.
    const std::initializer_list<std::pair<std::string_view, PhysicMaterialCombine>> combine = {
        {"Average", PhysicMaterialCombine::Average},
        {"Minimum", PhysicMaterialCombine::Minimum},
        {"Multiply", PhysicMaterialCombine::Multiply},
        {"Maximum", PhysicMaterialCombine::Maximum}};
    return FieldTable<Self>() CB_FIELDS(name, dynamicFriction, staticFriction, bounciness)
        .Enum(CB_FIELD(frictionCombine), combine)
        .Enum(CB_FIELD(bounceCombine), combine);
}

// A template because a field table is tied to the concrete type: each collider gets its own copy
// of the shared fields, which the caller then extends.
template <class Self>
FieldTable<Self> ColliderFields() {
    return FieldTable<Self>() CB_FIELDS(isTrigger, center, pairWithTriggers, pairWithStatic)
        .Record(CB_FIELD(material), MaterialFields());
}

// Names are matched exactly, case included. ReadConstraints accepts and ConstraintsSchema lists
// what stands here, but the error text in ReadConstraints is written by hand and has to be
// extended along with it.
constexpr std::pair<std::string_view, RigidbodyConstraints> kConstraintFlags[] = {
    {"None", RigidbodyConstraints::None},
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezeAll", RigidbodyConstraints::FreezeAll}};

// Constraints as a list of flag names, e.g. ["FreezeRotation", "FreezePositionY"].
void ReadConstraints(Rigidbody& b, FieldReader& r) {
    const FieldReader::Json* v = r.Raw("constraints");
    // Without a value the body keeps the constraints it already has; an empty list, by contrast,
    // resets them to None.
    if (!v) return;
    const std::string path = r.PathOf("constraints");
    if (!v->is_array()) {
        r.Fail(path, "a list of constraint names (FreezePositionX ... FreezeAll)");
        return;
    }
    // Flags gather in a local and reach the body only at the end, so a bad entry changes nothing:
    // ["FreezePositionY", "Up"] fails at index 1, with "/1" added to the path, and the first flag
    // is dropped too.
    RigidbodyConstraints set = RigidbodyConstraints::None;
    for (std::size_t i = 0; i < v->size(); ++i) {
        const auto& item = (*v)[i];
        bool found = false;
        if (item.is_string())
            for (const auto& [name, flag] : kConstraintFlags)
                if (item.get<std::string>() == name) {
                    set = set | flag;
                    found = true;
                }
        if (!found) {
            r.Fail(path + "/" + std::to_string(i),
                   "a constraint name: None, FreezePositionX, FreezePositionY, FreezePositionZ, "
                   "FreezeRotationX, "
                   "FreezeRotationY, FreezeRotationZ, FreezePosition, FreezeRotation or FreezeAll");
            return;
        }
    }
    b.constraints = set;
}

nlohmann::json ConstraintsSchema() {
    nlohmann::json names = nlohmann::json::array();
    for (const auto& [name, flag] : kConstraintFlags) names.push_back(name);
    return {{"type", "array"}, {"items", {{"enum", names}}}};
}

}  // namespace

void RegisterPhysicsComponents(ComponentRegistry& reg) {
    {
        using Self = BoxCollider;
        reg.Register<Self>("BoxCollider", ColliderFields<Self>() CB_FIELDS(size));
    }
    {
        using Self = SphereCollider;
        reg.Register<Self>("SphereCollider", ColliderFields<Self>() CB_FIELDS(radius));
    }
    {
        using Self = CapsuleCollider;
        reg.Register<Self>("CapsuleCollider", ColliderFields<Self>() CB_FIELDS(radius, height)
                                                  .Field(CB_FIELD(direction),
                                                         FieldRange{0, 2, "an axis: 0 (X), 1 (Y) or 2 (Z)"}));
    }
    {
        using Self = Rigidbody;
        // Constraints are a set of flags spelled as a list of names, so the field brings its own
        // reader and a matching schema.
        reg.Register<Self>("Rigidbody",
                           FieldTable<Self>() CB_FIELDS(mass, drag, angularDrag, useGravity, isKinematic)
                               .Custom("constraints", &ReadConstraints, ConstraintsSchema()));
    }
    // A marker without fields: its colliders block paths and are never walked on.
    reg.Register<NavMeshObstacle>("NavMeshObstacle");
}

}  // namespace engine
