#include "game/player/StateManager.h"

void StateManager::Start() { setClassInstance(); }

void StateManager::setClassInstance() { _instance = this; }
