#pragma once
// What guards read from and do to the player, in one place: the foot-step noise level, the
// player's health and blows to it, and the weapon in hand.

namespace playerlink {

// The player's noise meter, 0 to 1 (0 without an input handler).
float NoiseLevel();
// Whether the player still has health left (false without a health manager).
bool PlayerAlive();
// A guard's blow.
void DamagePlayer(float amount);
// Whether the player swings the bat.
bool WieldsBat();

}  // namespace playerlink
