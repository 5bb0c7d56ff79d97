// Physics components read from level files.

#include "engine/core/Resources.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/LevelLoader.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/PhysicsComponents.h"
#include "tests/engine/physics/PhysicsScene.h"

#include <memory>

using namespace physics_test;

namespace {

class PhysicsComponentsTest : public ::testing::Test, protected PhysicsScene {
protected:
    // Declared before the loader, so it exists when the constructor body fills it and hands it
    // over.
    std::shared_ptr<ComponentRegistry> registry = std::make_shared<ComponentRegistry>();
    std::unique_ptr<LevelLoader> loader;
    // The PhysicsScene base is built first, so ctx is already valid here. The component types are
    // registered before the loader is made and before any level text is read.
    PhysicsComponentsTest() {
        RegisterPhysicsComponents(*registry);
        loader = std::make_unique<LevelLoader>(ctx, registry);
    }
};

}  // namespace

// Loading the text must succeed first; the objects checked here come from instantiating
// "Level/01", the resource made from levels/01.json. The level holds one component of each type
// looked up, so a search from the root cannot pick the wrong one.
TEST_F(PhysicsComponentsTest, LevelFileSetsBodyColliderAndMaterial) {
    const LevelLoadResult result = loader->LoadLevelText(R"({"objects": [
        {"name": "Player", "position": [0, 0, 0], "components": [
            {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0], "direction": "Y",
             "material": {"name": "zFriction", "dynamicFriction": 0, "staticFriction": 0,
                          "frictionCombine": "Minimum"}},
            {"type": "Rigidbody", "mass": 70, "drag": 4, "constraints": ["FreezeRotationX", "FreezeRotationZ"]}]},
        {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 3, 1]}]},
        {"name": "Crate", "components": [{"type": "SphereCollider", "radius": 2}, {"type": "NavMeshObstacle"}]}]})",
                                                         "levels/01.json");
    ASSERT_TRUE(result) << result.error;
    GameObject* root = ctx.resources->Instantiate("Level/01");
    ASSERT_NE(root, nullptr);
    auto* capsule = root->GetComponentInChildren<CapsuleCollider>();
    auto* rb = root->GetComponentInChildren<Rigidbody>();
    ASSERT_TRUE(capsule && rb);
    EXPECT_FLOAT_EQ(capsule->radius, 0.3f);
    EXPECT_EQ(capsule->center, Vec3(0, 0.9f, 0));
    EXPECT_EQ(capsule->material.name, "zFriction");
    EXPECT_EQ(capsule->material.frictionCombine, PhysicMaterialCombine::Minimum);
    EXPECT_FLOAT_EQ(rb->mass, 70);
    // The names in the JSON list are combined into one set of flags, so both axes must be present
    // and no others.
    EXPECT_EQ(rb->constraints, RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    EXPECT_TRUE(root->GetComponentInChildren<BoxCollider>()->isTrigger);
    EXPECT_NE(root->GetComponentInChildren<NavMeshObstacle>(), nullptr);
    // The capsule is listed before the Rigidbody in the file, yet it must end up in the physics
    // world and attached to that body.
    EXPECT_TRUE(capsule->InWorld());
    EXPECT_EQ(capsule->AttachedRigidbody(), rb);
}

// An unknown constraint name fails the whole load and is not skipped. The message must lead the
// level's author to the file and the field.
TEST_F(PhysicsComponentsTest, BadConstraintNamesTheFileAndPath) {
    const LevelLoadResult result = loader->LoadLevelText(R"({"objects": [
        {"name": "Guard", "components": [{"type": "Rigidbody", "constraints": ["FreezeRotationW"]}]}]})",
                                                         "levels/02.json");
    ASSERT_FALSE(result);
    EXPECT_NE(result.error.find("levels/02.json"), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("constraints"), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("FreezeRotation"), std::string::npos) << result.error;
}
