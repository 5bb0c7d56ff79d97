#include "game/level/LevelComponents.h"

#include "engine/audio/AudioSource.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/render/Light.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIButton.h"
#include "game/level/EnemyManager.h"
#include "game/level/Gamemanager.h"

namespace {

void ReadLevels(Levels& l, engine::FieldReader& r) {
    r.Read("objClip", l.objClip);
    r.Require("_levelNumber", l._levelNumber);
    r.Require("_timeLimit", l._timeLimit);
    r.Read("_gameObjective", l._gameObjective);
    r.Read("_referencePosition", l._referencePosition);
    r.Read("_alarmLose", l._alarmLose);
    r.Read("_playerMapMarkScale", l._playerMapMarkScale);
}

void ReadGamemanager(Gamemanager& m, engine::FieldReader& r) {
    r.Read("_punchButton", m._punchButton);
    r.Read("_batButton", m._batButton);
    r.Read("_dialogs", m._dialogs);
    r.Read("_objectiveText", m._objectiveText);
    r.Read("_notificationText", m._notificationText);
    r.Read("_nextButton", m._nextButton);
    r.Read("_playerMapMark", m._playerMapMark);
    r.Read("_enemyTakeDownButton", m._enemyTakeDownButton);
    r.Read("_enemiesKillCount", m._enemiesKillCount);
    r.Read("_countDownTimerCount", m._countDownTimerCount);
    r.Read("_buttonClickSound", m._buttonClickSound);
    r.Read("_crouchingSprite", m._crouchingSprite);
    r.Read("_prisonLight", m._prisonLight);
    r.Read("_alertColor", m._alertColor);
    r.Read("_alertIntensityMax", m._alertIntensityMax);
    r.Read("_damping", m._damping);
    r.Read("_alarmAudioSource", m._alarmAudioSource);
    r.Read("gameplaybutton", m.gameplaybutton);
    r.Read("_lockPickingState", m._lockPickingState);
    r.Read("_normalState", m._normalState);
    r.ReadRecords<Levels>("_levels", m._levels, &ReadLevels);
    r.Read("bgSource", m.bgSource);
    r.Read("GUI", m.GUI);
    r.Read("audioSource", m.audioSource);
    r.Read("canShowAd", m.canShowAd);
}

void ReadEnemyManager(EnemyManager& e, engine::FieldReader& r) {
    r.Read("_doortoActivate", e._doortoActivate);
    r.Read("_killCountToActivateDoor", e._killCountToActivateDoor);
    r.Read("_enemiesToKill", e._enemiesToKill);
    r.Read("_displayNotification", e._displayNotification);
    r.Read("_sendWinMessage", e._sendWinMessage);
    r.Read("_notificationMessage", e._notificationMessage);
}

}  // namespace

void RegisterLevelComponents(engine::ComponentRegistry& registry) {
    registry.Register<Gamemanager>("Gamemanager", &ReadGamemanager);
    registry.Register<EnemyManager>("EnemyManager", &ReadEnemyManager);

    using Button = void (Gamemanager::*)();
    const std::pair<const char*, Button> buttons[] = {
        {"OnObjectiveOK", &Gamemanager::OnObjectiveOK},
        {"OnNotificationOK", &Gamemanager::OnNotificationOK},
        {"OnPause", &Gamemanager::OnPause},
        {"OnResume", &Gamemanager::OnResume},
        {"OnRestart", &Gamemanager::OnRestart},
        {"OnMainMenu", &Gamemanager::OnMainMenu},
        {"OnNext", &Gamemanager::OnNext},
        {"SkipLevel", &Gamemanager::SkipLevel},
        {"Grant1000Reward", &Gamemanager::Grant1000Reward},
        {"OnWeapon", &Gamemanager::OnWeapon},
        {"OnSwitchWeapon", &Gamemanager::OnSwitchWeapon},
        {"OnCrouching", &Gamemanager::OnCrouching},
        {"OnRunning", &Gamemanager::OnRunning},
    };
    for (const auto& [name, button] : buttons)
        registry.RegisterAction<Gamemanager>(name, [b = button](Gamemanager& m) { (m.*b)(); });
}
