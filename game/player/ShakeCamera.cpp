#include "game/player/ShakeCamera.h"

#include "engine/core/Context.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/player/SmoothRandom.h"

void ShakeCamera::Start() {
    position = GetTransform().LocalPosition();
    const std::uint64_t seed = Ctx().random ? Ctx().random->InitialSeed() : 1;
    // Mixed with the tremble's own constant, so the noise is not the run's first draws.
    _noise.emplace(seed ^ SmoothRandom::kSeed);
}

void ShakeCamera::Update() {
    if (positionShakeSpeed <= 0) return;
    const engine::Vec3 noise =
        _noise ? SmoothRandom::GetVector3(*_noise, positionShakeSpeed, Ctx().time->GameTime())
               : SmoothRandom::GetVector3(positionShakeSpeed, Ctx().time->GameTime());
    GetTransform().SetLocalPosition(position + noise * positionShakeRange);
}
