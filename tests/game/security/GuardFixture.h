#pragma once
// The security world plus ground for guards to walk on: a 40 x 40 floor, a navigation mesh
// built from it, and a player body (kinematic capsule) that tests place by hand.

#include "tests/game/security/SecurityFixture.h"

namespace engine {
class BoxCollider;
}

class Enemy;
class EnemyDomain;
class EnemyManager;
class InputHandler;
class PlayerHealthManager;
class PlayerWeaponManager;
class StateManager;

namespace securitytest {

// content/anim/guard_controller.json in the source tree.
std::string GuardControllerPath();

class GuardFixture : public SecurityFixture {
protected:
    GuardFixture();

    // A guard from the prefab at `position`, facing +z, keeping its post (Idle) unless the test
    // gives it a route, with a zone of `zoneSize` around `zoneCentre`.
    Enemy& MakeGuard(const engine::Vec3& position, const engine::Vec3& zoneCentre = {0, 0, 0},
                     const engine::Vec3& zoneSize = {30, 4, 30});
    // A static wall on `layer`, `size` big, centred at `centre`.
    engine::BoxCollider& MakeWall(const engine::Vec3& centre, const engine::Vec3& size, int layer = 0);
    // Rebuilds the navigation mesh after walls were added.
    void RebuildNavMesh();
    void PlacePlayer(const engine::Vec3& position);
    EnemyManager& MakeEnemyManager();

    // Moves the stick (desktop axes) so the noise meter climbs toward its stance's level.
    void HoldStick(bool held);

    PlayerWeaponManager* weapons = nullptr;
    StateManager* states = nullptr;
    InputHandler* input = nullptr;
    PlayerHealthManager* health = nullptr;
};

}  // namespace securitytest
