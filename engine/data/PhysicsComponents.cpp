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

void ReadMaterial(PhysicMaterial& m, FieldReader& r) {
    const std::initializer_list<std::pair<std::string_view, PhysicMaterialCombine>> combine = {
        {"Average", PhysicMaterialCombine::Average},
        {"Minimum", PhysicMaterialCombine::Minimum},
        {"Multiply", PhysicMaterialCombine::Multiply},
        {"Maximum", PhysicMaterialCombine::Maximum}};
    r.Read("name", m.name);
    r.Read("dynamicFriction", m.dynamicFriction);
    r.Read("staticFriction", m.staticFriction);
    r.Read("bounciness", m.bounciness);
    r.ReadEnum("frictionCombine", m.frictionCombine, combine);
    r.ReadEnum("bounceCombine", m.bounceCombine, combine);
}

void ReadCollider(Collider& c, FieldReader& r) {
    r.Read("isTrigger", c.isTrigger);
    r.Read("center", c.center);
    r.ReadRecord<PhysicMaterial>("material", c.material, ReadMaterial);
}

// Constraints as a list of flag names, e.g. ["FreezeRotation", "FreezePositionY"].
void ReadConstraints(Rigidbody& b, FieldReader& r) {
    const FieldReader::Json* v = r.Raw("constraints");
    if (!v) return;
    static constexpr std::pair<std::string_view, RigidbodyConstraints> kFlags[] = {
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
    const std::string path = r.PathOf("constraints");
    if (!v->is_array()) {
        r.Fail(path, "a list of constraint names (FreezePositionX ... FreezeAll)");
        return;
    }
    RigidbodyConstraints set = RigidbodyConstraints::None;
    for (std::size_t i = 0; i < v->size(); ++i) {
        const auto& item = (*v)[i];
        bool found = false;
        if (item.is_string())
            for (const auto& [name, flag] : kFlags)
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

}  // namespace

void RegisterPhysicsComponents(ComponentRegistry& reg) {
    reg.Register<BoxCollider>("BoxCollider", [](BoxCollider& c, FieldReader& r) {
        ReadCollider(c, r);
        r.Read("size", c.size);
    });
    reg.Register<SphereCollider>("SphereCollider", [](SphereCollider& c, FieldReader& r) {
        ReadCollider(c, r);
        r.Read("radius", c.radius);
    });
    reg.Register<CapsuleCollider>("CapsuleCollider", [](CapsuleCollider& c, FieldReader& r) {
        ReadCollider(c, r);
        r.Read("radius", c.radius);
        r.Read("height", c.height);
        r.Read("direction", c.direction);
        if (c.direction < 0 || c.direction > 2)
            r.Fail(r.PathOf("direction"), "an axis: 0 (X), 1 (Y) or 2 (Z)");
    });
    reg.Register<Rigidbody>("Rigidbody", [](Rigidbody& b, FieldReader& r) {
        r.Read("mass", b.mass);
        r.Read("drag", b.drag);
        r.Read("angularDrag", b.angularDrag);
        r.Read("useGravity", b.useGravity);
        r.Read("isKinematic", b.isKinematic);
        ReadConstraints(b, r);
    });
    // A marker without fields: its colliders block paths and are never walked on.
    reg.Register<NavMeshObstacle>("NavMeshObstacle");
}

}  // namespace engine
