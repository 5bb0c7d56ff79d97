/*
 * Builds the gameplay scene from code and drives it for the level tests. The first StartLevel
 * boots the simulated platform and the persistent services, waits for remote config, and registers
 * the level resources and scenes; each load of "01" then rebuilds the objects and replaces the
 * pointers in scene. Level setups are read at load time, so edits made before a load take effect.
 * Events and ad requests are counted relative to marks that ClearEvents moves, which keeps boot
 * activity out of a test's numbers.
 */
#include "tests/game/level/LevelFixture.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIButton.h"
#include "game/level/Gamemanager.h"
#include "game/player/HandleAnimations.h"
#include "game/player/PlayerWeaponManager.h"
#include "game/player/StateManager.h"
#include "monetization/core/AdsManager.h"
#include "monetization/core/FirebaseManager.h"
#include "platform/Platform.h"
#include "platform/firebase/FirebaseSimulation.h"

namespace leveltest {

std::string ObjectiveClip(int level) { return "objective_" + std::to_string(level); }

namespace {

// A null parent makes a root object.
engine::GameObject& Child(engine::World& world, const char* name, engine::GameObject* parent) {
    return world.CreateGameObject(name, parent);
}

engine::Text& TextObject(engine::World& world, const char* name, engine::GameObject* parent) {
    return Child(world, name, parent).AddComponent<engine::Text>();
}

// The attack triggers the weapon buttons fire, on a one-state layer.
std::shared_ptr<const engine::AnimatorController> PlayerController() {
    // Built on first use and then shared by every scene in the process; it is handed out as const,
    // so one test cannot alter it for the next.
    static const auto controller = [] {
        auto c = std::make_shared<engine::AnimatorController>("TestPlayer");
        c->AddParameter("Bat Combo", engine::AnimatorControllerParameterType::Trigger);
        c->AddParameter("Punch Combo", engine::AnimatorControllerParameterType::Trigger);
        c->AddLayer("Base").AddState("Idle", 1, true);
        std::string error;
        c->Build(error);
        return c;
    }();
    return controller;
}

}  // namespace

GameplayScene BuildGameplayScene(engine::Context& ctx, const std::vector<LevelSetup>& levels) {
    auto& world = *ctx.world;
    auto& clips = ctx.audio->Clips();
    GameplayScene s;

    auto& camera = Child(world, "Main Camera", nullptr);
    camera.SetTag(engine::Camera::kMainCameraTag);
    s.camera = &camera.AddComponent<engine::Camera>();
    // The same mask goes to the manager as _normalState further down, so the camera starts out in
    // the manager's normal view.
    s.camera->cullingMask = engine::LayerMask{kNormalMask};

    s.player = &Child(world, "Player", nullptr);
    s.player->SetTag("Player");
    s.states = &s.player->AddComponent<StateManager>();
    s.weapons = &s.player->AddComponent<PlayerWeaponManager>();
    // Order matters to tests that pick a weapon by index: the bat is 0 and the pistol 1.
    s.weapons->_playerArsnel = {&Child(world, "Bat", s.player), &Child(world, "Pistol", s.player)};
    s.animator = &s.player->AddComponent<engine::Animator>();
    s.animator->controller = PlayerController();
    s.player->AddComponent<HandleAnimations>();

    auto& canvas = Child(world, "Canvas", nullptr);
    s.gui = &Child(world, "GUI", &canvas);
    s.killCount = &TextObject(world, "KillCount", s.gui);
    s.countdown = &TextObject(world, "Countdown", s.gui);
    s.mapMark = &Child(world, "PlayerMapMark", s.gui).GetTransform();
    s.gameplaybutton = &Child(world, "GameplayButtons", &canvas);
    s.punchButton = &Child(world, "PunchButton", s.gameplaybutton);
    s.batButton = &Child(world, "BatButton", s.gameplaybutton);
    s.takeDownButton = &Child(world, "TakeDownButton", s.gameplaybutton);
    s.crouchButton = &Child(world, "CrouchButton", s.gameplaybutton).AddComponent<engine::UIButton>();
    // Only the parent is switched off; the buttons beneath it get no SetActive call of their own,
    // so Visible on one of them does not tell whether this group is shown.
    s.gameplaybutton->SetActive(false);

    // The order is the index used in _dialogs: 0 pause, 1 win, 2 lose, 3 objective, 4
    // notification. The text bodies and the next button below are attached by these numbers, so a
    // reordering has to change them too.
    const char* dialogNames[] = {"PauseDialog", "WinDialog", "LoseDialog", "ObjectiveDialog",
                                 "NotificationDialog"};
    for (int i = 0; i < 5; ++i) {
        s.dialogs[static_cast<std::size_t>(i)] = &Child(world, dialogNames[i], &canvas);
        s.dialogs[static_cast<std::size_t>(i)]->SetActive(false);
    }
    s.objectiveText = &TextObject(world, "Body", s.dialogs[3]);
    s.notificationText = &TextObject(world, "Body", s.dialogs[4]);
    s.nextButton = &Child(world, "NextButton", s.dialogs[1]);

    auto& managerObject = Child(world, "GameManager", nullptr);
    auto& m = managerObject.AddComponent<Gamemanager>();
    s.manager = &m;
    m._punchButton = s.punchButton;
    m._batButton = s.batButton;
    for (std::size_t i = 0; i < 5; ++i) m._dialogs[i] = s.dialogs[i];
    m._objectiveText = s.objectiveText;
    m._notificationText = s.notificationText;
    m._nextButton = s.nextButton;
    m._playerMapMark = s.mapMark;
    m._enemyTakeDownButton = s.takeDownButton;
    m._enemiesKillCount = s.killCount;
    m._countDownTimerCount = s.countdown;
    m._buttonClickSound = clips.Register(kClickClip, 0.1f);
    m._crouchingSprite = s.crouchButton;

    auto& light = Child(world, "PrisonLight", nullptr);
    s.light = &light.AddComponent<engine::Light>();
    // Starts at 1, well under the maximum of 4 given to the manager, so a rise during the alarm
    // can be seen.
    s.light->intensity = 1;
    m._prisonLight = s.light;
    m._alertColor = kAlertColor;
    m._alertIntensityMax = kAlertIntensityMax;
    m._damping = kDamping;

    auto& siren = Child(world, "Siren", nullptr);
    s.alarm = &siren.AddComponent<engine::AudioSource>();
    // Kept silent on load, so a siren heard in a test was started by a call. The music and
    // objective sources are set up the same way.
    s.alarm->playOnAwake = false;
    s.alarm->loop = true;
    s.alarm->clip = clips.Register(kSirenClip, 2.0f);
    m._alarmAudioSource = s.alarm;

    auto& music = Child(world, "Music", nullptr);
    s.music = &music.AddComponent<engine::AudioSource>();
    s.music->playOnAwake = false;
    s.music->volume = 0.2f;
    m.bgSource = s.music;

    auto& objective = Child(world, "ObjectiveAudio", nullptr);
    s.objectiveSource = &objective.AddComponent<engine::AudioSource>();
    s.objectiveSource->playOnAwake = false;
    m.audioSource = s.objectiveSource;

    m.gameplaybutton = s.gameplaybutton;
    m.GUI = s.gui;
    m._lockPickingState = engine::LayerMask{kLockMask};
    m._normalState = engine::LayerMask{kNormalMask};

    auto& starts = Child(world, "StartPoints", nullptr);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const auto& setup = levels[i];
        auto& start = Child(world, ("Start" + std::to_string(i)).c_str(), &starts);
        start.GetTransform().SetPosition(setup.start);
        // Each start gets its own heading, 10 degrees per index (level 3 faces 30), so tests can
        // tell starts apart even when the setups leave every position at the origin.
        start.GetTransform().SetEulerAngles({0, 10.0f * static_cast<float>(i), 0});
        Levels record;
        record.objClip = clips.Register(ObjectiveClip(static_cast<int>(i)), 1.0f);
        // Matches the resource names made in RegisterLevelContent: record 2 is "L2" and its
        // content "Level/L2".
        record._levelNumber = "L" + std::to_string(i);
        record._timeLimit = setup.timeLimit;
        // An empty objective falls back to a text that is unique per level, such as "Escape 4" for
        // index 4.
        record._gameObjective = setup.objective.empty() ? "Escape " + std::to_string(i) : setup.objective;
        record._referencePosition = &start.GetTransform();
        record._alarmLose = setup.alarmLose;
        record._playerMapMarkScale = setup.mapMarkScale;
        m._levels.push_back(record);
    }
    return s;
}

// The callbacks keep the pointer and an index, not a copy. The vector must therefore outlive the
// registered resources and must not shrink, while content assigned after this call is still picked
// up when a level is instantiated. The number of resources is fixed here.
void RegisterLevelContent(engine::Context& ctx, const std::vector<LevelSetup>* levels) {
    for (std::size_t i = 0; i < levels->size(); ++i) {
        ctx.resources->Register("Level/L" + std::to_string(i),
                                [levels, i](engine::Context& c, engine::GameObject& root) {
                                    c.world->CreateGameObject("Content", &root);
                                    // Most setups may leave content unset, and calling an empty
                                    // std::function would throw.
                                    if ((*levels)[i].content) (*levels)[i].content(c, root);
                                });
    }
}

// Starts with fifteen default setups and an engine, but no platform yet: that waits for Boot, so a
// test can still change remoteAdTimer and levels.
LevelFixture::LevelFixture() : levels(15) {
    // Static instances of an earlier test's run point at destroyed objects; start clean.
    Gamemanager::_nextLevel = false;
    Gamemanager::_alarmStatus = false;
    engine_ = std::make_unique<engine::Engine>();
    engine_->Ctx().log->AddSink(&log);
}

// The sink is detached while the engine still exists, and the platform goes before the engine
// because it was built on the engine's context.
LevelFixture::~LevelFixture() {
    engine_->Ctx().log->RemoveSink(&log);
    platform_.reset();
    engine_.reset();
}

void LevelFixture::Boot() {
    booted_ = true;
    // remoteAdTimer is copied into the profile here, so changing it after the first StartLevel has
    // no effect.
    nlohmann::json profile = {
        {"remote", {{"fetch", "success"}, {"latency_s", 0.0}, {"values", {{"AdTimer", remoteAdTimer}}}}}};
    platform_ = std::make_unique<platform::Platform>(ctx(), profile);

    auto& world = *ctx().world;
    world.BeginBuild();
    auto& services = world.CreateGameObject("Services");
    services.AddComponent<KalvorSdk::Firebase::FirebaseManager>();
    services.AddComponent<KalvorSdk::Monetization::AdsManager>();
    world.EndBuild();
    const bool loaded = engine_->RunUntil(
        [] {
            // Main is checked first so dataLoaded() is not called through an unset instance while
            // the services are still starting.
            return KalvorSdk::Firebase::FirebaseManager::Main &&
                   KalvorSdk::Firebase::FirebaseManager::Main->dataLoaded();
        },
        5.0);
    ASSERT_TRUE(loaded) << "remote config never loaded";

    RegisterLevelContent(ctx(), &levels);
    // Captures the fixture and reads levels on every load. The counter goes up only after scene is
    // replaced, so once ReloadLevel sees it change, the pointers in scene are the new ones.
    ctx().scenes->Register("01", [this](engine::Context& c) {
        scene = BuildGameplayScene(c, levels);
        ++sceneLoads;
    });
    ctx().scenes->Register("MainMenu", [](engine::Context& c) { c.world->CreateGameObject("MainMenu"); });
}

// Marks are reset after Boot and before the load, so whatever the level logs or requests while
// loading and in its first frame is counted.
void LevelFixture::StartLevel() {
    if (!booted_) Boot();
    ClearEvents();
    log.Clear();
    ctx().scenes->LoadScene("01");
    engine_->Tick();
}

// Leaves the event and ad marks alone, so counts run on across the reload. Pointers copied out of
// scene earlier belong to the previous load.
void LevelFixture::ReloadLevel() {
    const int loads = sceneLoads;
    ctx().scenes->LoadScene("01");
    engine_->RunUntil([&] { return sceneLoads > loads; }, 1.0);
}

engine::Prefs& LevelFixture::prefs() { return *ctx().prefs; }

float LevelFixture::timeScale() { return ctx().time->TimeScale(); }

// Returns the names from the mark onward: with a mark of 3 and five names logged, the last two.
// Needs a booted platform.
std::vector<std::string> LevelFixture::Events() const {
    auto names = platform_->Firebase().EventNames();
    if (eventMark_ >= names.size()) return {};
    return {names.begin() + static_cast<std::ptrdiff_t>(eventMark_), names.end()};
}

// Works before Boot as well: without a platform or facade the marks become zero and empty.
void LevelFixture::ClearEvents() {
    eventMark_ = platform_ ? platform_->Firebase().EventNames().size() : 0;
    const auto* facade = KalvorSdk::Monetization::AdsManager::Instance.Get();
    adRequestMark_.clear();
    if (facade) adRequestMark_.insert(facade->RequestCounts().begin(), facade->RequestCounts().end());
}

// Subtracts the count stored at the mark, so 2 then and 5 now gives 3. An operation absent from
// the mark counts from zero.
int LevelFixture::AdRequests(const std::string& operation) const {
    const auto* facade = KalvorSdk::Monetization::AdsManager::Instance.Get();
    if (!facade) return 0;
    const auto mark = adRequestMark_.find(operation);
    return facade->Requests(operation) - (mark == adRequestMark_.end() ? 0 : mark->second);
}

int LevelFixture::Plays(const std::string& clip) const { return engine_->Ctx().audio->CountPlays(clip); }

// Null counts as not visible. Only the object's own flag is read, not its parents'.
bool LevelFixture::Visible(engine::GameObject* object) const { return object && object->ActiveSelf(); }

}  // namespace leveltest
