#pragma once
// One level's record, set in the gameplay scene; the level manager holds fifteen, indexed by
// the preference "SelectedLevel".

#include "engine/core/Math.h"

#include <string>

namespace engine {
struct AudioClip;
class Transform;
}  // namespace engine

struct Levels {
    engine::AudioClip* objClip = nullptr;             // objective sound, 0.2 s of real time after set-up
    std::string _levelNumber;                         // level content, loaded from "Level/" + this name
    float _timeLimit = 0;                             // countdown start value, seconds
    std::string _gameObjective;                       // text of the objective dialog
    engine::Transform* _referencePosition = nullptr;  // the player's start position and rotation
    bool _alarmLose = false;                          // a raised alarm from a losing source loses the level
    engine::Vec3 _playerMapMarkScale{1, 1, 1};        // local scale of the player's map mark
};
