#include "app/validate/LevelValidator.h"

#include "content/levels/LevelCatalog.h"
#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/LevelLoader.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenRotation.h"
#include "game/level/EnemyManager.h"
#include "game/security/CCTV_Camera.h"
#include "game/security/DoorManager.h"
#include "game/security/Enemy.h"
#include "game/security/EnemyDomain.h"
#include "game/security/PoliceCar.h"
#include "game/security/WaypointMover.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>

namespace cellbreak {

namespace {

std::string Format(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}

std::string Format(const engine::Vec3& p) {
    return "(" + Format(p.x) + ", " + Format(p.y) + ", " + Format(p.z) + ")";
}

// Faster than the player runs, so the route's time is a floor, never an overestimate.
constexpr float kRunSpeed = 4.0f;
// A lock's count-down loses once less than a whole second is left.
constexpr float kCountdownFloor = 1.0f;
// The classic lock screen: the pick slides across 4 units in the door's _lockSpeed seconds and
// the last pin stands 3.6 units from its start; each of the five pins takes a lift and a lower
// of about half a second with the pick held; the opening turns for 0.6 s.
constexpr float kClassicPinWay = 3.6f / 4.0f;
constexpr float kClassicLift = 0.5f;
constexpr int kClassicPins = 5;
constexpr float kClassicOpening = 0.6f;
// The keypad: four digits and the return key, then two seconds before the door opens.
constexpr float kKeypadTyping = 1.0f;
constexpr float kKeypadOpening = 2.0f;
// The player's body as a camera's cone meets it.
constexpr float kPlayerRadius = 0.3f;
constexpr float kPlayerHalfHeight = 0.9f;
constexpr float kPlayerSightHeight = 0.5f;
// Sweep angles sampled, and the spacing of the points checked along a route.
constexpr int kSweepSamples = 13;
constexpr float kRouteStep = 0.5f;

float LockNeeds(const DoorManager& door) {
    if (door._lockType == LockType::Digital) return kKeypadTyping + kKeypadOpening;
    return door._lockSpeed * kClassicPinWay + kClassicPins * kClassicLift + kClassicOpening;
}

class Validator {
public:
    explicit Validator(const LevelToValidate& level) : level_(level) {}

    std::vector<std::string> Run() {
        engine::Context& ctx = engine_.Ctx();
        ctx.log->AddSink(&sink_);
        RegisterLevelPrerequisites(ctx);
        engine::LevelLoader loader(ctx, MakeLevelComponentRegistry());
        const engine::LevelLoadResult loaded = loader.LoadLevelFile(level_.file);
        if (!loaded) {
            for (const auto& e : loaded.errors) Fail("file", e);
        } else {
            // The level manager asks for "Level/" + the record's name.
            if (loaded.resources.at(0) != "Level/" + level_.name)
                Fail("file", "registers the resource '" + loaded.resources.at(0) + "', not 'Level/" +
                                 level_.name + "' that the level record names");
            root_ = ctx.resources->Instantiate(loaded.resources.at(0));
            if (!root_ || root_->DestroyPending()) {
                bool any = false;
                for (const auto& line : sink_.Lines())
                    if (line.level == engine::LogLevel::Error) {
                        Fail("file", line.text);
                        any = true;
                    }
                if (!any) Fail("file", "the level could not be built");
            } else {
                Check();
            }
        }
        ctx.log->RemoveSink(&sink_);
        return failures_;
    }

private:
    void Fail(const std::string& object, const std::string& problem) {
        failures_.push_back(level_.name + ": " + object + ": " + problem);
    }

    // The object's path of names below the level's root.
    std::string NameOf(const engine::GameObject* object) const {
        if (!object) return "(none)";
        std::string path;
        for (const engine::Transform* t = &object->GetTransform(); t && &t->GetGameObject() != root_;
             t = t->Parent())
            path = t->GetGameObject().Name() + (path.empty() ? "" : "/" + path);
        return path.empty() ? "level" : path;
    }
    std::string NameOf(const engine::Component* c) const {
        return c ? NameOf(&c->GetGameObject()) : "(none)";
    }

    enum class Reach { Reachable, OffMesh, Unreachable };

    Reach ReachOf(const engine::Vec3& point) {
        engine::Navigation& nav = *engine_.Ctx().navigation;
        if (!nav.CalculatePath(level_.start, point, path_)) return Reach::OffMesh;
        return path_.status == engine::NavMeshPathStatus::PathComplete ? Reach::Reachable
                                                                       : Reach::Unreachable;
    }

    // Checks a point that the player or a guard must get to; `what` names it in the message.
    void CheckPoint(const std::string& object, const std::string& what, const engine::Vec3& point) {
        switch (ReachOf(point)) {
            case Reach::Reachable:
                return;
            case Reach::OffMesh:
                Fail(object, what + " at " + Format(point) + " is not on the navigation mesh");
                return;
            case Reach::Unreachable:
                Fail(object, what + " at " + Format(point) + " cannot be reached from the start");
                return;
        }
    }

    void Check() {
        guards_ = root_->GetComponentsInChildren<Enemy>(true);
        doors_ = root_->GetComponentsInChildren<DoorManager>(true);
        // Only a camera whose sighting loses the level can decide it.
        for (CCTV_Camera* c : root_->GetComponentsInChildren<CCTV_Camera>(true))
            if (level_.alarmLose && c->_indenpendentTriggerAlarm && c->_camSightedLoseStatus &&
                c->GetComponent<engine::BoxCollider>())
                cameras_.push_back(c);
        cars_ = root_->GetComponentsInChildren<PoliceCar>(true);
        const auto managers = root_->GetComponentsInChildren<EnemyManager>(true);
        for (PoliceCar* car : cars_)
            for (engine::GameObject* g : car->_enemyReference)
                if (g) crew_.insert(g);

        if (managers.size() != 1)
            Fail("level", "expected one EnemyManager (there are " + std::to_string(managers.size()) + ")");
        manager_ = managers.empty() ? nullptr : managers.front();
        CheckRoutesAndLists();

        engine::Navigation& nav = *engine_.Ctx().navigation;
        nav.SetAutoRebuild(false);
        if (!nav.Build()) {
            Fail("level", "no navigation mesh could be built from its floors");
            return;
        }
        if (!nav.CalculatePath(level_.start, level_.start, path_)) {
            Fail("start", "the player start " + Format(level_.start) + " is not on the navigation mesh");
            return;
        }
        engine_.Ctx().physics->SyncTransforms();
        for (CCTV_Camera* c : cameras_)
            if (SeenAtSomeAngle(*c, level_.start))
                Fail(NameOf(c),
                     "covers the player start " + Format(level_.start) + " and its sighting loses the level");
        CheckLocks();
        PlayThrough();
        CheckPoints();
        CheckTargetAndWin();
        CheckTime();
    }

    void CheckLocks() {
        for (DoorManager* door : doors_) {
            const float needs = LockNeeds(*door) + kCountdownFloor;
            if (door->_timeLimit < needs)
                Fail(NameOf(door), std::string("the lock's time limit ") + Format(door->_timeLimit) +
                                       " s is below the " + Format(needs) + " s its " +
                                       (door->_lockType == LockType::Digital ? "keypad" : "classic lock") +
                                       " needs at the least");
        }
    }

    void CheckTime() {
        if (level_.timeLimit <= 0 || winLength_ < 0) return;
        const float needs = winLength_ / kRunSpeed + winLockSeconds_ + kCountdownFloor;
        if (level_.timeLimit < needs)
            Fail("level", "the time limit " + Format(level_.timeLimit) + " s leaves no room for the route: " +
                              Format(winLength_) + " units to run and " + Format(winLockSeconds_) +
                              " s at locks need at least " + Format(needs) + " s");
    }

    // The camera's cone at its current pose meets a player standing at `feet`, with a clear
    // line from the lens.
    bool Seen(const CCTV_Camera& camera, const engine::Vec3& feet) {
        const auto* box = camera.GetComponent<engine::BoxCollider>();
        const engine::WorldShape shape = box->GetWorldShape();
        const engine::Vec3 body = feet + engine::Vec3{0, kPlayerHalfHeight, 0};
        const engine::Vec3 local = glm::conjugate(shape.rotation) * (body - shape.position);
        if (std::abs(local.x) > shape.halfExtents.x + kPlayerRadius ||
            std::abs(local.y) > shape.halfExtents.y + kPlayerHalfHeight ||
            std::abs(local.z) > shape.halfExtents.z + kPlayerRadius)
            return false;
        const engine::Transform* lens =
            camera._sightOrigin ? camera._sightOrigin : camera.GetTransform().Parent();
        if (!lens) lens = &camera.GetTransform();
        return ClearLine(lens->Position(), feet + engine::Vec3{0, kPlayerSightHeight, 0});
    }

    // Nothing static between two points (bodies, such as guards, are looked past).
    bool ClearLine(engine::Vec3 from, const engine::Vec3& to) {
        const engine::Physics& physics = *engine_.Ctx().physics;
        for (int i = 0; i < 8; ++i) {
            engine::RaycastHit hit;
            if (!physics.Linecast(from, to, engine::LayerMask::All(), hit, engine::QueryTriggers::Ignore))
                return true;
            if (!hit.rigidbody) return false;
            from = hit.point + engine::Normalized(to - from) * 0.01f;
        }
        return false;
    }

    // Calls `seen` for each sampled angle of the camera's sweep (its current pose without one)
    // until it returns false; the head is put back afterwards. Returns whether every call held.
    template <class F>
    bool EverySweepAngle(const CCTV_Camera& camera, F&& seen) {
        engine::TweenRotation* sweep = camera._cameraRotationComponent;
        if (!sweep) return seen();
        engine::Transform& head = sweep->GetTransform();
        const engine::Quat rest = head.LocalRotation();
        bool all = true;
        for (int i = 0; i < kSweepSamples && all; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(kSweepSamples - 1);
            head.SetLocalEulerAngles(sweep->from + (sweep->to - sweep->from) * t);
            all = seen();
        }
        head.SetLocalRotation(rest);
        return all;
    }

    bool SeenAtSomeAngle(const CCTV_Camera& camera, const engine::Vec3& feet) {
        return !EverySweepAngle(camera, [&] { return !Seen(camera, feet); });
    }
    bool SeenAtEveryAngle(const CCTV_Camera& camera, const engine::Vec3& feet) {
        return EverySweepAngle(camera, [&] { return Seen(camera, feet); });
    }

    // Length of the way from `from` to `to` on the mesh (the straight distance without one);
    // the corners stay in path_.
    float PathLength(const engine::Vec3& from, const engine::Vec3& to) {
        engine::Navigation& nav = *engine_.Ctx().navigation;
        if (!nav.CalculatePath(from, to, path_) || path_.corners.size() < 2) {
            path_.corners = {from, to};
            return engine::Distance(from, to);
        }
        float length = 0;
        for (std::size_t i = 1; i < path_.corners.size(); ++i)
            length += engine::Distance(path_.corners[i - 1], path_.corners[i]);
        return length;
    }

    // Walks the corners in path_ (from `from` to `to`) and fails each losing camera that sees a
    // point of it at every angle of its sweep, unless a way round the ground it always sees
    // reaches `to`: no timing gets the player past such ground.
    void CheckCamerasAlong(const engine::Vec3& from, const engine::Vec3& to, const std::string& stop) {
        if (cameras_.empty() || path_.corners.size() < 2) return;
        const std::vector<engine::Vec3> corners = path_.corners;
        for (CCTV_Camera* c : cameras_) {
            if (sealing_.count(c)) continue;
            path_.corners = corners;
            // The cone turns about its camera: nothing farther than this from it is ever seen.
            const engine::Vec3 eye = c->GetTransform().Parent() ? c->GetTransform().Parent()->Position()
                                                                : c->GetTransform().Position();
            const engine::WorldShape cone = c->GetComponent<engine::BoxCollider>()->GetWorldShape();
            const float reach = engine::Distance(eye, cone.position) + engine::Magnitude(cone.halfExtents) +
                                kPlayerRadius + kPlayerHalfHeight * 2;
            for (std::size_t i = 1; i < path_.corners.size() && !sealing_.count(c); ++i) {
                const engine::Vec3 a = path_.corners[i - 1], b = path_.corners[i];
                const float length = engine::Distance(a, b);
                const int steps = std::max(1, static_cast<int>(std::ceil(length / kRouteStep)));
                for (int k = 0; k <= steps; ++k) {
                    const engine::Vec3 p = a + (b - a) * (static_cast<float>(k) / static_cast<float>(steps));
                    // Far from the cone's reach at any angle: nothing to sample.
                    if (engine::Distance(p, eye) > reach) continue;
                    if (!SeenAtEveryAngle(*c, p)) continue;
                    if (WayRound(*c, eye, reach, p.y, from, to)) {
                        i = path_.corners.size();
                        break;
                    }
                    Fail(NameOf(c), "seals the way to " + stop + ": it sees " + Format(p) +
                                        " at every angle of its sweep, and its sighting loses the level");
                    sealing_.insert(c);
                    break;
                }
            }
        }
    }

    // Whether `to` can be reached from `from` with the ground the camera sees at every angle of
    // its sweep walled off (in cells of half a unit at floor height `y`).
    bool WayRound(const CCTV_Camera& camera, const engine::Vec3& eye, float reach, float y,
                  const engine::Vec3& from, const engine::Vec3& to) {
        constexpr float kCell = 0.5f;
        engine::Navigation& nav = *engine_.Ctx().navigation;
        engine::World& world = *engine_.Ctx().world;
        engine::GameObject& block = world.CreateGameObject("Always seen");
        bool any = false;
        const int n = static_cast<int>(std::ceil(reach / kCell));
        for (int ix = -n; ix <= n; ++ix)
            for (int iz = -n; iz <= n; ++iz) {
                const engine::Vec3 p{eye.x + static_cast<float>(ix) * kCell, y,
                                     eye.z + static_cast<float>(iz) * kCell};
                if (engine::Distance(p, {eye.x, y, eye.z}) > reach || !SeenAtEveryAngle(camera, p)) continue;
                auto& box = block.AddComponent<engine::BoxCollider>();
                box.center = p + engine::Vec3{0, 1, 0};
                box.size = {kCell, 2, kCell};
                any = true;
            }
        bool round = !any;
        if (any) {
            nav.Build(nav.Settings());
            round =
                nav.CalculatePath(from, to, path_) && path_.status == engine::NavMeshPathStatus::PathComplete;
        }
        world.DestroyImmediate(&block);
        if (any) nav.Build(nav.Settings());
        return round;
    }

    bool WonNow() const {
        if (winningDoor_) return true;
        return manager_ && manager_->_displayNotification && manager_->_sendWinMessage &&
               manager_->_enemiesToKill >= 1 && kills_ >= manager_->_enemiesToKill;
    }

    void CheckRoutesAndLists() {
        const auto zones = root_->GetComponentsInChildren<EnemyDomain>(true);
        for (Enemy* g : guards_) {
            // Carried guards come out alerted and need none.
            if (crew_.count(&g->GetGameObject())) continue;
            if (std::none_of(zones.begin(), zones.end(),
                             [g](const EnemyDomain* d) { return d->_enemy == g; }))
                Fail(NameOf(g), "has no EnemyDomain zone, so it never notices the player");
        }
        for (Enemy* g : guards_) {
            if (g->_enemyMovementType != EnemyMovement::Patrolling) continue;
            const auto n = std::count_if(g->_patrollingPoints.begin(), g->_patrollingPoints.end(),
                                         [](engine::Transform* t) { return t != nullptr; });
            if (n < 2)
                Fail(NameOf(g),
                     "a patrolling guard needs two or more patrol points (it has " + std::to_string(n) + ")");
        }
        for (PoliceCar* car : cars_) {
            const bool any = std::any_of(car->_instantiationPoints.begin(), car->_instantiationPoints.end(),
                                         [](engine::Transform* t) { return t != nullptr; });
            if (!any) Fail(NameOf(car), "a police car needs a deployment point");
            const auto* mover = car->GetComponent<WaypointMover>();
            if (!mover || mover->waypoints.size() < 2)
                Fail(NameOf(car), "a police car needs a route of two or more points");
        }
        if (!manager_) return;
        const auto& counts = manager_->_killCountToActivateDoor;
        const auto& objects = manager_->_doortoActivate;
        if (counts.size() != objects.size())
            Fail(NameOf(manager_), "expected as many kill counts (" + std::to_string(counts.size()) +
                                       ") as objects to switch on (" + std::to_string(objects.size()) + ")");
        for (std::size_t i = 0; i < counts.size(); ++i) {
            if (counts[i] < 1 || (i > 0 && counts[i] <= counts[i - 1]))
                Fail(NameOf(manager_), "door kill counts must rise from 1 (entry " + std::to_string(i) +
                                           " is " + std::to_string(counts[i]) + ")");
            if (i < objects.size() && !objects[i])
                Fail(NameOf(manager_), "door entry " + std::to_string(i) + " switches on no object");
        }
        if (!counts.empty()) {
            // The thresholds are tested only on the kills of guards with door keys, so a kill
            // without keys at a threshold's count would skip that door for good.
            for (Enemy* g : guards_)
                if (g->_sendDeathMessage && !g->_doorKeys)
                    Fail(NameOf(g),
                         "reports its death without door keys, so a door kill count may be skipped");
        }
    }

    void Switch(const std::vector<engine::GameObject*>& on, const std::vector<engine::GameObject*>& off) {
        for (engine::GameObject* o : on)
            if (o) o->SetActive(true);
        for (engine::GameObject* o : off)
            if (o) o->SetActive(false);
    }

    // Opens what can be opened and kills whom can be reached, until nothing changes: each time
    // the nearest open door or guard in reach from where the player last stood, which makes the
    // route whose time and cameras are checked.
    void PlayThrough() {
        engine::Navigation& nav = *engine_.Ctx().navigation;
        engine::Physics& physics = *engine_.Ctx().physics;
        auto version = physics.StaticGeometryVersion();
        std::set<const DoorManager*> opened;
        std::set<const Enemy*> killed;
        engine::Vec3 position = level_.start;
        float length = 0, lockSeconds = 0;
        for (;;) {
            DoorManager* door = nullptr;
            Enemy* guard = nullptr;
            engine::Vec3 at{0, 0, 0};
            float best = std::numeric_limits<float>::infinity();
            for (DoorManager* d : doors_) {
                if (opened.count(d) || !d->GetGameObject().ActiveInHierarchy()) continue;
                const engine::Vec3 p = d->GetTransform().Position();
                if (ReachOf(p) != Reach::Reachable) continue;
                if (const float l = PathLength(position, p); l < best) {
                    best = l;
                    door = d;
                    at = p;
                }
            }
            for (Enemy* g : guards_) {
                engine::Vec3 p;
                if (killed.count(g) || !KillPoint(*g, p)) continue;
                if (const float l = PathLength(position, p); l < best) {
                    best = l;
                    door = nullptr;
                    guard = g;
                    at = p;
                }
            }
            if (!door && !guard) break;
            if (winLength_ < 0) {
                PathLength(position, at);
                CheckCamerasAlong(position, at, NameOf(door ? static_cast<engine::Component*>(door) : guard));
            }
            length += best;
            position = at;
            if (door) {
                opened.insert(door);
                lockSeconds += LockNeeds(*door);
                if (door->_sendGameWinMessage) winningDoor_ = true;
                // The slid-open leaf no longer blocks the way.
                if (door->_doorTweenReference) door->_doorTweenReference->GetGameObject().SetActive(false);
                door->GetGameObject().SetActive(false);
                Switch(door->_objectToActivate, door->_objectsToDActivate);
            } else {
                killed.insert(guard);
                Switch(guard->_objectToActivate, guard->_objectsToDActivate);
                if (guard->_sendDeathMessage) Count(guard->_doorKeys);
            }
            if (winLength_ < 0 && WonNow()) {
                winLength_ = length;
                winLockSeconds_ = lockSeconds;
            }
            // Only openings that add or remove static geometry change the mesh.
            if (physics.StaticGeometryVersion() != version) {
                nav.Build(nav.Settings());
                version = physics.StaticGeometryVersion();
            }
        }
    }

    // Where the player meets a guard that can be got to: its post or place, or for a guard the
    // police car carries, the nearest deployment point in reach of an active car.
    bool KillPoint(const Enemy& g, engine::Vec3& at) {
        const engine::GameObject& object = g.GetGameObject();
        if (!crew_.count(&object)) {
            if (!Killable(g)) return false;
            at = g.GetTransform().Position();
            return true;
        }
        for (PoliceCar* car : cars_) {
            if (!car->GetGameObject().ActiveInHierarchy()) continue;
            if (std::find(car->_enemyReference.begin(), car->_enemyReference.end(), &object) ==
                car->_enemyReference.end())
                continue;
            for (engine::Transform* p : car->_instantiationPoints)
                if (p && ReachOf(p->Position()) == Reach::Reachable) {
                    at = p->Position();
                    return true;
                }
        }
        return false;
    }

    bool Killable(const Enemy& g) {
        const engine::GameObject& object = g.GetGameObject();
        if (crew_.count(&object)) {
            // Carried guards come out at a deployment point once the car spots the player.
            for (PoliceCar* car : cars_) {
                if (!car->GetGameObject().ActiveInHierarchy()) continue;
                if (std::find(car->_enemyReference.begin(), car->_enemyReference.end(), &object) ==
                    car->_enemyReference.end())
                    continue;
                for (engine::Transform* p : car->_instantiationPoints)
                    if (p && ReachOf(p->Position()) == Reach::Reachable) return true;
            }
            return false;
        }
        return object.ActiveInHierarchy() && ReachOf(g.GetTransform().Position()) == Reach::Reachable;
    }

    // EnemyManager.OnEnemyKill's count and door thresholds.
    void Count(bool openDoorCheck) {
        ++kills_;
        if (!manager_) return;
        const auto& counts = manager_->_killCountToActivateDoor;
        const auto& objects = manager_->_doortoActivate;
        if (openDoorCheck && doorIndex_ < counts.size() && doorIndex_ < objects.size() &&
            counts[doorIndex_] == kills_) {
            if (objects[doorIndex_]) objects[doorIndex_]->SetActive(true);
            ++doorIndex_;
        }
    }

    void CheckPoints() {
        for (Enemy* g : guards_) {
            const std::string name = NameOf(g);
            if (g->_enemyMovementType == EnemyMovement::Patrolling) {
                for (std::size_t i = 0; i < g->_patrollingPoints.size(); ++i)
                    if (engine::Transform* p = g->_patrollingPoints[i])
                        CheckPoint(
                            name,
                            "patrol point " + std::to_string(i) + " '" + NameOf(&p->GetGameObject()) + "'",
                            p->Position());
            } else if (!crew_.count(&g->GetGameObject())) {
                CheckPoint(name, "post", g->GetTransform().Position());
            }
        }
        for (DoorManager* door : doors_) CheckPoint(NameOf(door), "door", door->GetTransform().Position());
        for (PoliceCar* car : cars_)
            for (std::size_t i = 0; i < car->_instantiationPoints.size(); ++i)
                if (engine::Transform* p = car->_instantiationPoints[i])
                    CheckPoint(
                        NameOf(car),
                        "deployment point " + std::to_string(i) + " '" + NameOf(&p->GetGameObject()) + "'",
                        p->Position());
    }

    void CheckTargetAndWin() {
        if (!manager_) return;
        const int target = manager_->_enemiesToKill;
        const int reporting = static_cast<int>(std::count_if(
            guards_.begin(), guards_.end(), [](const Enemy* g) { return g->_sendDeathMessage; }));
        bool targetMet = false;
        if (target < 1) {
            if (manager_->_displayNotification)
                Fail(NameOf(manager_),
                     "the kill target must be at least 1 (it is " + std::to_string(target) + ")");
        } else if (target > reporting) {
            Fail(NameOf(manager_), "the kill target " + std::to_string(target) + " is above the " +
                                       std::to_string(reporting) + " guards that report their death");
        } else if (target > kills_) {
            Fail(NameOf(manager_), "the kill target " + std::to_string(target) + " cannot be reached: only " +
                                       std::to_string(kills_) + " of the " + std::to_string(reporting) +
                                       " guards that report their death can be got to");
        } else {
            targetMet = true;
        }
        if (doorIndex_ < manager_->_killCountToActivateDoor.size() &&
            doorIndex_ < manager_->_doortoActivate.size())
            Fail(NameOf(manager_),
                 "the door kill count " + std::to_string(manager_->_killCountToActivateDoor[doorIndex_]) +
                     " is never reached (" + std::to_string(kills_) + " kills can be made)");
        const bool notificationWins =
            manager_->_displayNotification && manager_->_sendWinMessage && targetMet;
        if (!notificationWins && !winningDoor_)
            Fail("level",
                 "cannot be won: no win notification at a reachable kill target and no winning door "
                 "that can be reached");
    }

    const LevelToValidate& level_;
    // Declared before the engine: components the engine destroys last may point at nothing here.
    engine::CaptureSink sink_;
    engine::Engine engine_;
    engine::GameObject* root_ = nullptr;
    std::vector<std::string> failures_;
    std::vector<Enemy*> guards_;
    std::vector<DoorManager*> doors_;
    std::vector<PoliceCar*> cars_;
    std::set<const engine::GameObject*> crew_;
    EnemyManager* manager_ = nullptr;
    engine::NavMeshPath path_;
    int kills_ = 0;
    std::size_t doorIndex_ = 0;
    bool winningDoor_ = false;
    // Cameras whose sighting loses the level, and those already found sealing the route.
    std::vector<CCTV_Camera*> cameras_;
    std::set<const CCTV_Camera*> sealing_;
    // The route up to the moment the level is won (a negative length: never won).
    float winLength_ = -1;
    float winLockSeconds_ = 0;
};

}  // namespace

std::vector<std::string> ValidateLevel(const LevelToValidate& level) { return Validator(level).Run(); }

LevelValidation ValidateLevelFolder(const std::string& folder) {
    LevelValidation out;
    std::vector<LevelRecordData> records;
    if (!ReadLevelRecords(folder, records, out.failures)) return out;
    for (const auto& r : records) {
        LevelToValidate level{r.name, (std::filesystem::path(folder) / (r.name + ".json")).string(), r.start,
                              r.timeLimit, r.alarmLose};
        for (auto& f : ValidateLevel(level)) out.failures.push_back(std::move(f));
        ++out.levels;
    }
    return out;
}

int RunValidateLevels(const std::string& folder, std::FILE* out) {
    const LevelValidation v = ValidateLevelFolder(folder);
    for (const auto& f : v.failures) std::fprintf(out, "%s\n", f.c_str());
    if (v.Ok())
        std::fprintf(out, "cellbreak: validate-levels: all %d levels pass\n", v.levels);
    else
        std::fprintf(out, "cellbreak: validate-levels: %zu failures in %d levels checked\n",
                     v.failures.size(), v.levels);
    return v.Ok() ? 0 : 1;
}

}  // namespace cellbreak
