#pragma once
// A small gameplay scene "01" for tests: a level manager with its five dialogs, texts, buttons,
// alarm light and sources, a player with its state and weapon components, a main camera, fifteen
// level records with their content resources "Level/L0".."Level/L14", an empty "MainMenu", and
// the persistent services (Firebase on the simulated platform, the ad facade). Copy it, or use
// it through LevelFixture:
//
//   TEST_F(LevelFixture, Something) {
//       levels[2].timeLimit = 8;           // adjust records before the scene loads
//       prefs().SetInt("SelectedLevel", 2);
//       StartLevel();                       // loads "01" and runs its first frame
//       scene.manager->OnObjectiveOK();
//   }

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Animator;
class AudioSource;
class Camera;
class GameObject;
class Light;
class Prefs;
class Text;
class Transform;
class UIButton;
}  // namespace engine

namespace platform {
class Platform;
}

class EnemyManager;
class Gamemanager;
class PlayerWeaponManager;
class StateManager;

namespace leveltest {

// What one level record and its content resource hold.
struct LevelSetup {
    float timeLimit = 120;
    bool alarmLose = false;
    std::string objective;
    engine::Vec3 start{0, 0, 0};
    engine::Vec3 mapMarkScale{1, 1, 1};
    // Builds extra content under the level's root (guards, an EnemyManager...).
    std::function<void(engine::Context&, engine::GameObject& root)> content;
};

// The objects the builder made; refreshed on every load of "01".
struct GameplayScene {
    Gamemanager* manager = nullptr;
    std::array<engine::GameObject*, 5> dialogs{};
    engine::Text* objectiveText = nullptr;
    engine::Text* notificationText = nullptr;
    engine::Text* killCount = nullptr;
    engine::Text* countdown = nullptr;
    engine::GameObject* nextButton = nullptr;
    engine::GameObject* gameplaybutton = nullptr;
    engine::GameObject* gui = nullptr;
    engine::GameObject* punchButton = nullptr;
    engine::GameObject* batButton = nullptr;
    engine::GameObject* takeDownButton = nullptr;
    engine::UIButton* crouchButton = nullptr;
    engine::Transform* mapMark = nullptr;
    engine::Light* light = nullptr;
    engine::AudioSource* alarm = nullptr;
    engine::AudioSource* music = nullptr;
    engine::AudioSource* objectiveSource = nullptr;
    engine::Camera* camera = nullptr;
    engine::GameObject* player = nullptr;
    StateManager* states = nullptr;
    PlayerWeaponManager* weapons = nullptr;
    engine::Animator* animator = nullptr;
};

// Clip names the scene uses.
inline constexpr const char* kClickClip = "click";
inline constexpr const char* kSirenClip = "siren";
// The objective clip of level i is "objective_<i>".
std::string ObjectiveClip(int level);

// Scene values the builder gives the manager.
inline constexpr engine::Color kAlertColor{1, 0, 0, 1};
inline constexpr float kAlertIntensityMax = 4;
inline constexpr float kDamping = 2;
inline constexpr unsigned kLockMask = 1u << 5;
inline constexpr unsigned kNormalMask = 0xFFu;

// Builds the gameplay scene into the world; call it from the "01" scene builder.
GameplayScene BuildGameplayScene(engine::Context& ctx, const std::vector<LevelSetup>& levels);
// Registers "Level/L0".. for every record; each root gets a child "Content" and the LevelSetup's content.
void RegisterLevelContent(engine::Context& ctx, const std::vector<LevelSetup>* levels);

class LevelFixture : public ::testing::Test {
protected:
    LevelFixture();
    ~LevelFixture() override;

    // Boots the services (once), sets the remote "AdTimer", loads "01" and runs its first frame.
    void StartLevel();
    // Loads "01" again and runs frames until it is built.
    void ReloadLevel();

    engine::Context& ctx() { return engine_->Ctx(); }
    engine::Prefs& prefs();
    float timeScale();
    // Analytics events logged since the last ClearEvents, in order.
    std::vector<std::string> Events() const;
    // Also starts counting ad requests afresh.
    void ClearEvents();
    // Requests the level made of the ad facade (whether or not an ad could be served), since the
    // last ClearEvents.
    int AdRequests(const std::string& operation) const;
    int Plays(const std::string& clip) const;
    bool Visible(engine::GameObject* object) const;
    void RunSeconds(double seconds) { engine_->RunFor(seconds); }
    void Frames(int n) { engine_->RunFrames(n); }

    // Set before StartLevel.
    std::string remoteAdTimer = "30";
    std::vector<LevelSetup> levels;

    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<platform::Platform> platform_;
    engine::CaptureSink log;
    GameplayScene scene;
    int sceneLoads = 0;

private:
    void Boot();
    bool booted_ = false;
    std::size_t eventMark_ = 0;
    std::map<std::string, int> adRequestMark_;  // the facade's request counts at the last ClearEvents
};

}  // namespace leveltest
