/*
 * Starts an engine for a test and builds a small level in it: a player, a canvas with controls,
 * dialogs and both lock screens, and a game manager wired to them. One frame runs before the test
 * body begins. Tests then act by clicking buttons by path, and judge the result from the manager's
 * flags, the dialogs' active state and the count of played clips.
 */
#include "tests/game/security/SecurityFixture.h"

#include "engine/audio/Audio.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui.h"
#include "game/level/Gamemanager.h"
#include "game/security/SecurityPrefabs.h"

namespace securitytest {

SecurityFixture::SecurityFixture() {
    // This flag is static and outlives the engine, so an alarm raised in one test would otherwise
    // still be on in the next.
    Gamemanager::_alarmStatus = false;
    engine_ = std::make_unique<engine::Engine>();
    ctx().log->AddSink(&log);
    auto& w = world();
    w.BeginBuild();
    player = &w.CreateGameObject("Player");
    player->SetTag("Player");
    auto& canvas = w.CreateGameObject("Canvas");
    controls = &w.CreateGameObject("GameplayButtons", &canvas);
    loseDialog = &w.CreateGameObject("LoseDialog", &canvas);
    loseDialog->SetActive(false);
    notificationDialog = &w.CreateGameObject("NotificationDialog", &canvas);
    notificationDialog->SetActive(false);
    notificationText = &w.CreateGameObject("Body", notificationDialog).AddComponent<engine::Text>();
    auto& managerObject = w.CreateGameObject("GameManager");
    manager = &managerObject.AddComponent<Gamemanager>();
    manager->gameplaybutton = controls;
    manager->_dialogs[static_cast<std::size_t>(Dialogs::Lose)] = loseDialog;
    manager->_dialogs[static_cast<std::size_t>(Dialogs::Notification)] = notificationDialog;
    manager->_notificationText = notificationText;
    classic = &BuildClassicLockScreen(ctx(), &canvas);
    keypad = &BuildDigitalLockScreen(ctx(), &canvas);
    manager->_classicLockReference = classic;
    manager->_digitalLockReference = keypad;
    w.EndBuild();
    Frames(1);
}

SecurityFixture::~SecurityFixture() {
    // The log is reached through the engine's context, so the sink must be detached while the
    // engine still exists.
    ctx().log->RemoveSink(&log);
    engine_.reset();
}

engine::World& SecurityFixture::world() { return *ctx().world; }

int SecurityFixture::Plays(const std::string& clip) const { return engine_->Ctx().audio->CountPlays(clip); }

bool SecurityFixture::Visible(const engine::GameObject* object) const {
    // A screen under an inactive parent counts as hidden even if its own switch is on, and so does
    // a null pointer.
    return object && object->ActiveInHierarchy();
}

bool SecurityFixture::Decided() const { return manager->_gameDecision; }
bool SecurityFixture::LoseShown() const { return loseDialog->ActiveSelf(); }
bool SecurityFixture::NotificationShown() const { return notificationDialog->ActiveSelf(); }
std::string SecurityFixture::NotificationText() const { return notificationText->text; }

std::string SecurityFixture::Click(const std::string& path) { return engine::Ui::ClickButton(world(), path); }

}  // namespace securitytest
