/*
 * The lock is requested again each frame, so one released elsewhere returns at the next update,
 * while visibility is not reasserted.
 */
#include "game/player/CursorLockHide.h"

#include "engine/core/Context.h"
#include "engine/input/Input.h"

void CursorLockHide::Start() { Ctx().input->SetCursorVisible(false); }

void CursorLockHide::Update() { Ctx().input->SetCursorLockState(engine::CursorLockMode::Locked); }
