#include "content/scenes/GameplayScene.h"

#include "content/ContentPaths.h"
#include "content/levels/LevelCatalog.h"
#include "content/scenes/SceneParts.h"
#include "content/scenes/SceneSettings.h"
#include "content/scenes/StandInLevel.h"
#include "content/scenes/TouchControlsRouter.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UISprite.h"
#include "frontend/FrontendScenes.h"
#include "frontend/MenuStyle.h"
#include "game/level/Gamemanager.h"
#include "game/player/InputHandler.h"
#include "game/player/InputMode.h"
#include "game/player/PlayerComponents.h"
#include "game/player/PlayerHealthManager.h"
#include "game/player/PlayerPrefabs.h"
#include "game/security/SecurityPrefabs.h"
#include "monetization/core/showGamePlayBanners.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace cellbreak {

namespace {

// The UI layer: the only layer the camera draws while a lock screen covers the level.
constexpr int kUiLayer = 5;

// The player character with every component, its follow-camera rig and the shared pools. The
// character's animator controllers are loaded once per run, from content/anim.
PlayerRig BuildPlayerAndCamera(engine::Context& ctx, InputMode mode) {
    if (!ctx.animation->FindController("Player")) {
        std::string error;
        if (!LoadPlayerAnimatorControllers(*ctx.animation, ContentDirectory() + "/anim", error))
            ctx.log->Error("Scene 01: " + error);
    }
    return BuildPlayerRig(ctx, {0, 0, 0}, mode);
}

engine::AudioSource& Source(engine::World& world, const char* name, engine::AudioClip* clip, float volume,
                            bool loop, bool playOnAwake) {
    auto& source = world.CreateGameObject(name).AddComponent<engine::AudioSource>();
    source.clip = clip;
    source.volume = volume;
    source.loop = loop;
    source.playOnAwake = playOnAwake;
    return source;
}

}  // namespace

void BuildGameplayScene(engine::Context& ctx, const SceneSettings& settings) {
    engine::World& world = *ctx.world;
    auto& clips = ctx.audio->Clips();
    // The level files are registered once per run, with what the guards and doors need.
    const auto& records = LevelCatalogRecords();
    if (!records.empty() && !ctx.resources->Has("Level/" + records.front().name)) RegisterLevelCatalog(ctx);
    RegisterLevelPrerequisites(ctx);
    for (const auto& r : records) RegisterStandInLevel(ctx, r.name);
    if (records.size() != static_cast<std::size_t>(kCatalogLevelCount))
        ctx.log->Error("Scene 01: " + std::to_string(records.size()) + " level records instead of " +
                       std::to_string(kCatalogLevelCount));

    const PlayerRig rig =
        BuildPlayerAndCamera(ctx, settings.desktopInput ? InputMode::Desktop : InputMode::Mobile);

    auto& managerObject = world.CreateGameObject("GameManager");
    auto& m = managerObject.AddComponent<Gamemanager>();
    Gamemanager* manager = &m;
    auto call = [manager](void (Gamemanager::*method)()) {
        return [manager, method] { (manager->*method)(); };
    };

    auto& canvas = BuildCanvas(ctx, "Canvas", 0);
    canvas.SetLayer(kUiLayer);

    // Heads-up display: hidden until the objective is acknowledged.
    auto& gui = BuildPanel(ctx, "GUI", &canvas);
    m.GUI = &gui;
    m._countDownTimerCount = &BuildLabel(ctx, "Countdown", &gui, "000", {0, 480}, {240, 80});
    m._enemiesKillCount = &BuildLabel(ctx, "KillCount", &gui, "0/0", {780, 480}, {240, 80});
    auto& map = BuildPanel(ctx, "Map", &gui, {-760, 340}, {320, 320});
    m._playerMapMark = &BuildPanel(ctx, "PlayerMapMark", &map, {0, 0}, {24, 24}).GetTransform();
    // Health bar and noise meter: their fill amounts show the player's health and foot-step noise.
    auto& healthBar = BuildPanel(ctx, "HealthBar", &gui, {-560, 480}, {360, 36});
    auto& health = healthBar.AddComponent<engine::Image>();
    health.color = {0.85f, 0.15f, 0.15f, 1};
    health.type = engine::Image::Type::Filled;
    health.fillMethod = engine::Image::FillMethod::Horizontal;
    health.raycastTarget = false;
    if (rig.health) rig.health->_playerHealth = &health;
    auto& noiseMeter = BuildPanel(ctx, "NoiseMeter", &gui, {-560, 430}, {360, 24});
    auto& noise = noiseMeter.AddComponent<engine::UISprite>();
    noise.color = {0.95f, 0.8f, 0.2f, 1};
    noise.SetFillAmount(0);
    if (rig.input) rig.input->_footStepsHandling = &noise;

    // On-screen controls.
    auto& controls = BuildPanel(ctx, "GameplayButtons", &canvas);
    m.gameplaybutton = &controls;
    // The look area and the stick lie under the buttons, which take the presses they cover. The
    // router comes first, so the controls see a press in the frame it happens.
    auto& router = controls.AddComponent<TouchControlsRouter>();
    router.canvas = canvas.GetComponent<engine::Canvas>();
    router.lookArea = &BuildTouchField(ctx, controls);
    router.stick = &BuildJoystick(ctx, controls);
    BuildButton(ctx, "PauseButton", &controls, "II", call(&Gamemanager::OnPause), {880, 470}, {120, 120});
    m._punchButton =
        &BuildButton(ctx, "PunchButton", &controls, "Punch", call(&Gamemanager::OnWeapon), {780, -300})
             .GetGameObject();
    m._batButton =
        &BuildButton(ctx, "BatButton", &controls, "Swing", call(&Gamemanager::OnWeapon), {780, -300})
             .GetGameObject();
    BuildButton(ctx, "SwitchWeaponButton", &controls, "Switch", call(&Gamemanager::OnSwitchWeapon),
                {780, -160});
    BuildButton(ctx, "RunButton", &controls, "Walk/Run", call(&Gamemanager::OnRunning), {780, -20});
    m._enemyTakeDownButton = &BuildButton(ctx, "TakeDownButton", &controls, "Take down",
                                          [input = rig.input] {
                                              if (input) input->takeingDownEnemy();
                                          },
                                          {430, -300})
                                  .GetGameObject();
    m._enemyTakeDownButton->SetActive(false);
    // Left of the button column, clear of the switch button.
    auto& crouch = BuildPanel(ctx, "CrouchButton", &controls, {490, -160}, {200, 110});
    auto& crouchButton = crouch.AddComponent<engine::UIButton>();
    crouchButton.onClick.AddListener(call(&Gamemanager::OnCrouching));
    BuildLabel(ctx, "Text", &crouch, "Crouch", {0, 0}, {200, 110});
    m._crouchingSprite = &crouchButton;
    // The player starts with the bat: its button shows, the fist's waits for a switch.
    m._punchButton->SetActive(false);
    controls.SetActive(false);

    // The five dialogs, indexed by Dialogs, in the menus' look.
    using namespace style;
    const std::array<const char*, kDialogCount> dialogNames = {"PauseDialog", "WinDialog", "LoseDialog",
                                                               "ObjectiveDialog", "NotificationDialog"};
    const std::array<const char*, kDialogCount> dialogTitles = {"PAUSED", "LEVEL COMPLETE!", "CAUGHT!",
                                                                "OBJECTIVE", "NOTICE"};
    std::array<engine::GameObject*, kDialogCount> dialogs{};
    for (int i = 0; i < kDialogCount; ++i) {
        const auto index = static_cast<std::size_t>(i);
        auto& dialog = BuildDialog(ctx, dialogNames[index], &canvas, dialogTitles[index]);
        dialogs[index] = &dialog;
        m._dialogs[index] = &dialog;
    }
    auto button = [&ctx](const char* name, engine::GameObject* dialog, const char* caption,
                         std::function<void()> onClick, engine::Vec2 position, const engine::Color& color,
                         engine::Vec2 size = {320, 110}) -> engine::Button& {
        return StyleButton(BuildButton(ctx, name, dialog, caption, std::move(onClick), position, size),
                           color);
    };
    auto* pause = dialogs[static_cast<int>(Dialogs::Pause)];
    button("ResumeButton", pause, "RESUME", call(&Gamemanager::OnResume), {0, 100}, kPrimary, {420, 120});
    button("RestartButton", pause, "RESTART", call(&Gamemanager::OnRestart), {0, -50}, kSecondary,
           {420, 120});
    button("MainMenuButton", pause, "MAIN MENU", call(&Gamemanager::OnMainMenu), {0, -200}, kLink,
           {420, 120});

    // Win: no skip here, a skip after a win would raise the counters once more.
    auto* win = dialogs[static_cast<int>(Dialogs::Win)];
    auto& coins = BuildLabel(ctx, "Coins", win, "+250 COINS", {0, 205}, {600, 80});
    coins.fontSize = 52;
    coins.color = kGold;
    m._nextButton =
        &button("NextButton", win, "NEXT", call(&Gamemanager::OnNext), {330, -250}, kPrimary, {300, 110})
             .GetGameObject();
    button("RestartButton", win, "REPLAY", call(&Gamemanager::OnRestart), {0, -250}, kSecondary, {300, 110});
    button("MainMenuButton", win, "MAIN MENU", call(&Gamemanager::OnMainMenu), {-330, -250}, kLink,
           {300, 110});
    button("CoinsRewardButton", win, "WATCH AD: +1000 COINS", call(&Gamemanager::Grant1000Reward), {0, 110},
           kGood, {640, 100});
    // The reward countdowns: the front end's own builder, the one its tests play.
    BuildRewardPrompt(ctx, *win, true);

    auto* lose = dialogs[static_cast<int>(Dialogs::Lose)];
    button("RestartButton", lose, "TRY AGAIN", call(&Gamemanager::OnRestart), {200, -250}, kPrimary);
    button("MainMenuButton", lose, "MAIN MENU", call(&Gamemanager::OnMainMenu), {-200, -250}, kLink);
    button("SkipButton", lose, "WATCH AD: SKIP LEVEL", call(&Gamemanager::SkipLevel), {0, 203}, kGood,
           {640, 100});
    button("CoinsRewardButton", lose, "WATCH AD: +1000 COINS", call(&Gamemanager::Grant1000Reward), {0, 95},
           kGood, {640, 100});
    BuildRewardPrompt(ctx, *lose, false);

    // The overlay panels swap the standard banner for the MREC and the adaptive banner.
    for (auto* panel : {pause, win, lose}) panel->AddComponent<KalvorSdk::showGamePlayBanners>();

    auto* objective = dialogs[static_cast<int>(Dialogs::Objective)];
    m._objectiveText = &BuildLabel(ctx, "Body", objective, "", {0, 50}, {960, 340});
    m._objectiveText->fontSize = 44;
    button("OKButton", objective, "OK", call(&Gamemanager::OnObjectiveOK), {0, -250}, kPrimary, {360, 120});

    auto* notification = dialogs[static_cast<int>(Dialogs::Notification)];
    m._notificationText = &BuildLabel(ctx, "Body", notification, "", {0, 50}, {960, 340});
    m._notificationText->fontSize = 44;
    button("OKButton", notification, "OK", call(&Gamemanager::OnNotificationOK), {0, -250}, kPrimary,
           {360, 120});

    // The lock screens the doors open, above everything else.
    auto& locks = BuildCanvas(ctx, "LockCanvas", 10);
    locks.SetLayer(kUiLayer);
    m._classicLockReference = &BuildClassicLockScreen(ctx, &locks);
    m._digitalLockReference = &BuildDigitalLockScreen(ctx, &locks);
    m._lockPickingState = engine::LayerMask::Of(kUiLayer);
    m._normalState = engine::LayerMask::All();

    // Alarm: a red pulse from dark to 3 and back once a second, and the siren.
    auto& light = world.CreateGameObject("PrisonLight");
    light.GetTransform().SetLocalPosition({0, 6, 0});
    auto& prisonLight = light.AddComponent<engine::Light>();
    prisonLight.intensity = 1;
    prisonLight.range = 40;
    m._prisonLight = &prisonLight;
    m._alertColor = {1, 0.1f, 0.1f, 1};
    m._alertIntensityMax = 3;
    m._damping = 6;
    m._alarmAudioSource = &Source(world, "Siren", clips.Register("Level/Siren", 2.0f), 0.8f, true, false);
    m._buttonClickSound = clips.Register("UI/Click", 0.1f);
    // Quiet under the objective; the OK button brings it up to 0.6.
    m.bgSource = &Source(world, "Music", clips.Register("Music/Gameplay", 90.0f), 0.2f, true, true);
    m.audioSource = &Source(world, "ObjectiveAudio", nullptr, 1.0f, false, false);
    // The timed interstitial counts only during play; the gameplay banner panels hold it back.
    m.canShowAd = true;

    // Level records, each with its start point.
    auto& starts = world.CreateGameObject("StartPoints");
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& r = records[i];
        auto& start = world.CreateGameObject(("Start" + std::to_string(i)).c_str(), &starts);
        start.GetTransform().SetPosition(r.start);
        start.GetTransform().SetEulerAngles({0, r.startYaw, 0});
        Levels record;
        record.objClip = clips.Register("Objective/" + r.name, 1.5f);
        record._levelNumber = r.name;
        record._timeLimit = r.timeLimit;
        record._gameObjective = r.objective;
        record._referencePosition = &start.GetTransform();
        record._alarmLose = r.alarmLose;
        record._playerMapMarkScale = r.mapMarkScale;
        m._levels.push_back(std::move(record));
    }

    BuildAdsLoadingOverlay(ctx);
    BuildAdDriver(ctx, nullptr);
}

}  // namespace cellbreak
