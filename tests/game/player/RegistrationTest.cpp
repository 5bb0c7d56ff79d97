// The player's components load from level and prefab files with their scene values.

#include "PlayerFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/EngineComponents.h"
#include "engine/data/LevelLoader.h"
#include "game/player/Camera_Follow.h"
#include "game/player/InputHandler.h"
#include "game/player/PlayerComponents.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerWeaponManager.h"
#include "game/player/Pool.h"

#include <memory>

namespace playertest {
namespace {

// Adds a level loader that knows the engine's and the player's component types to the fixture. The
// "Bullet" and other prefab names come from the fixture's constructor, which has run by the time
// this one starts. The loader is a member of the derived class, so it is destroyed before the
// engine whose context it was given.
class PlayerFile : public PlayerFixture {
protected:
    PlayerFile() {
        auto registry = std::make_shared<engine::ComponentRegistry>();
        engine::RegisterEngineComponents(*registry);
        RegisterPlayerComponents(*registry);
        loader = std::make_unique<engine::LevelLoader>(ctx(), registry);
    }
    std::unique_ptr<engine::LevelLoader> loader;
};

TEST_F(PlayerFile, AFileHoldsThePlayersComponentsWithTheirSceneValues) {
    // References such as "#eye" use an object's id, not its name, and "#player" reaches across to
    // another object in the file. The input mode is written once as a name and once as a number,
    // so both spellings are covered.
    const char* text = R"({
      "objects": [
        {"id": "player", "name": "Hero", "tag": "Player", "layer": 8,
         "components": [
           {"type": "StateManager", "_walk": true},
           {"type": "InputHandler", "_currentInputMode": "Desktop", "_playerLineCastPoint": "#eye",
            "_fovValuesHandler": [{"_yLimits": 1.5, "_zlimits": 0.1}, {"_yLimits": 1.0, "_zlimits": 0.2}],
            "_cameraDetectionMask": [0, 3]},
           {"type": "PlayerMovement", "_runSpeed": 4, "_turnSpeed": 7},
           {"type": "PlayerWeaponManager", "_playerWeaponType": "Fist", "_playerArsnel": ["#bat"]}],
         "children": [{"id": "eye", "name": "Eye", "position": [0, 1, 0]}, {"id": "bat", "name": "Bat"}]},
        {"name": "Rig", "components": [{"type": "Camera_Follow", "_target": "#player", "_tiltMax": 50,
                                         "_inputMode": 1}],
         "children": [{"name": "Pivot"}]},
        {"name": "Pool", "components": [{"type": "Pool", "_poolObject": "Bullet", "_instancesToCreate": 2,
                                          "_reEnablingTime": 0.5}]}
      ]})";
    const engine::LevelLoadResult result = loader->LoadLevelText(text, "PlayerFile.json");
    ASSERT_TRUE(result) << result.error;
    // The loaded text becomes a prefab named after its file: "PlayerFile.json" is instantiated as
    // "Level/PlayerFile".
    engine::GameObject* root = ctx().resources->Instantiate("Level/PlayerFile");
    ASSERT_NE(root, nullptr);
    // Lets the components start. The bat's state and the pool's contents checked below are results
    // of that, not values in the file.
    Frames(2);

    engine::GameObject& hero = root->GetTransform().Find("Hero")->GetGameObject();
    const auto& input = *hero.GetComponent<InputHandler>();
    EXPECT_EQ(input._currentInputMode, InputMode::Desktop);
    ASSERT_EQ(input._fovValuesHandler.size(), 2u);
    EXPECT_FLOAT_EQ(input._fovValuesHandler[1]._zlimits, 0.2f);
    // The list holds layer numbers, and each becomes one bit: layers 0 and 3 give 1 + 8, which is
    // 0b1001.
    EXPECT_EQ(input._cameraDetectionMask.value, 0b1001u);
    EXPECT_EQ(input._playerLineCastPoint, hero.GetTransform().Find("Eye"));
    EXPECT_FLOAT_EQ(hero.GetComponent<PlayerMovement>()->_runSpeed, 4);
    EXPECT_EQ(hero.GetComponent<PlayerWeaponManager>()->_playerWeaponType, WeaponType::Fist);
    // The file says nothing about the bat being inactive. It is off because the starting weapon is
    // the fist, so the weapon manager has put the bat away.
    EXPECT_FALSE(hero.GetTransform().Find("Bat")->GetGameObject().ActiveSelf());

    const auto& follow = *root->GetTransform().Find("Rig")->GetGameObject().GetComponent<Camera_Follow>();
    EXPECT_EQ(follow._target, &hero.GetTransform());
    // Written as the number 1 in the file, and must read as the same mode as "Desktop" on the
    // input handler.
    EXPECT_EQ(follow._inputMode, InputMode::Desktop);
    EXPECT_FLOAT_EQ(follow._tiltMax, 50);
    const auto& pool = *root->GetTransform().Find("Pool")->GetGameObject().GetComponent<Pool>();
    // One entry for each of the two instances the file asks for.
    EXPECT_EQ(pool._pools.size(), 2u);
}

TEST_F(PlayerFile, AnUnknownPoolPrefabIsRefusedWithItsPlace) {
    const char* text =
        R"({"objects": [{"name": "Pool", "components": [{"type": "Pool", "_poolObject": "Nope"}]}]})";
    // The refusal comes from loading the text, before anything is instantiated, so a wrong prefab
    // name does not wait until the pool starts.
    const engine::LevelLoadResult result = loader->LoadLevelText(text, "BadPool.json");
    EXPECT_FALSE(result);
    // The message has to name the field, so that whoever edits the level can find the entry to
    // correct.
    EXPECT_NE(result.error.find("_poolObject"), std::string::npos) << result.error;
}

}  // namespace
}  // namespace playertest
