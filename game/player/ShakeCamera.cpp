#include "game/player/ShakeCamera.h"

#include "engine/core/Context.h"
#include "engine/core/Time.h"
#include "game/player/SmoothRandom.h"

void ShakeCamera::Start() { position = GetTransform().LocalPosition(); }

void ShakeCamera::Update() {
    if (positionShakeSpeed <= 0) return;
    const engine::Vec3 noise = SmoothRandom::GetVector3(positionShakeSpeed, Ctx().time->GameTime());
    GetTransform().SetLocalPosition(position + noise * positionShakeRange);
}
