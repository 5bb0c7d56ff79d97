#pragma once
// What guards, cameras and the police car read from and do to the player, in one place: the
// foot-step noise level, the player's health and blows to it, the weapon in hand, and what
// counts as seeing the player.

#include "engine/core/Math.h"

namespace engine {
class Collider;
class Context;
}  // namespace engine

namespace playerlink {

// Sight aims this high above the player's feet.
inline constexpr float kSightHeight = 0.5f;

// The player's noise meter, 0 to 1 (0 without an input handler).
float NoiseLevel();
// Whether the player still has health left (false without a health manager).
bool PlayerAlive();
// A guard's blow.
void DamagePlayer(float amount);
// Whether the player swings the bat.
bool WieldsBat();

// Whether `collider` is the player's body. The player's triggers (the melee reach in front of
// it) are not the player: a zone or a cone they poke into has not met the player.
bool IsPlayerBody(const engine::Collider& collider);
// Whether a line from `origin` to the player meets the player before anything else on `mask`
// (trigger volumes do not block it).
bool PlayerVisibleFrom(engine::Context& ctx, const engine::Vec3& origin, engine::LayerMask mask);

}  // namespace playerlink
