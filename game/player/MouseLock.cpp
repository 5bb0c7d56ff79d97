/*
 * Hides the cursor again on every update, whatever showed it.
 */
#include "game/player/MouseLock.h"

#include "engine/core/Context.h"
#include "engine/input/Input.h"

void MouseLock::Update() { Ctx().input->SetCursorVisible(false); }
