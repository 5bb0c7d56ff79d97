/*
 * Binds names used in scene and level data to C++ members, so components can be filled in from
 * files and buttons can call methods by name. One call registers two components with their field
 * tables, then the manager's actions. The level record is no component; its table is nested inside
 * the manager's.
 */
#include "game/level/LevelComponents.h"

#include "engine/audio/AudioSource.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/render/Light.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIButton.h"
#include "game/level/EnemyManager.h"
#include "game/level/Gamemanager.h"

namespace {

// Describes one element of the manager's level list. Level name and time limit are marked
// required; the other fields keep their initializers from the struct when unset, such as a map
// mark scale of 1, 1, 1.
engine::FieldTable<Levels> LevelsFields() {
    using Self = Levels;
    return engine::FieldTable<Self>() CB_FIELDS(objClip)
        .Required(CB_FIELD(_levelNumber))
        .Required(CB_FIELD(_timeLimit))
            CB_FIELDS(_gameObjective, _referencePosition, _alarmLose, _playerMapMarkScale);
}

}  // namespace

void RegisterLevelComponents(engine::ComponentRegistry& registry) {
    using engine::FieldTable;
    {
        using Self = Gamemanager;
        // Runtime state and the two lock references stay out of this table, since they are set
        // during play.
        registry.Register<Self>(
            "Gamemanager",
            FieldTable<Self>() CB_FIELDS(
                _punchButton, _batButton, _dialogs, _objectiveText, _notificationText, _nextButton,
                _playerMapMark, _enemyTakeDownButton, _enemiesKillCount, _countDownTimerCount,
                _buttonClickSound, _crouchingSprite, _prisonLight, _alertColor, _alertIntensityMax, _damping,
                _alarmAudioSource, gameplaybutton, _lockPickingState, _normalState)
                .Records(CB_FIELD(_levels), LevelsFields()) CB_FIELDS(bgSource, GUI, audioSource, canShowAd));
    }
    {
        using Self = EnemyManager;
        registry.Register<Self>("EnemyManager",
                                FieldTable<Self>()
                                    CB_FIELDS(_doortoActivate, _killCountToActivateDoor, _enemiesToKill,
                                              _displayNotification, _sendWinMessage, _notificationMessage));
    }

    // Listeners find these methods by string, so renaming a method must leave its string
    // unchanged. The reward callbacks are absent because they run from a rewarded ad, not a click.
    registry.RegisterActions<Gamemanager>({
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
    });
}
