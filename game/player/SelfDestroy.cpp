/*
 * Schedules one delayed call on start that destroys the owning object.
 */
#include "game/player/SelfDestroy.h"

#include "engine/core/Context.h"
#include "engine/core/World.h"

void SelfDestroy::Start() {
    Invoke("SelfDestroy", m_time, [this] { Ctx().world->Destroy(&GetGameObject()); });
}
