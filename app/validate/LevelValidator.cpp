#include "app/validate/LevelValidator.h"

#include "content/levels/LevelCatalog.h"
#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/data/LevelLoader.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/ui/TweenPosition.h"
#include "game/level/EnemyManager.h"
#include "game/security/DoorManager.h"
#include "game/security/Enemy.h"
#include "game/security/EnemyDomain.h"
#include "game/security/PoliceCar.h"
#include "game/security/WaypointMover.h"

#include <algorithm>
#include <filesystem>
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
        PlayThrough();
        CheckPoints();
        CheckTargetAndWin();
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

    // Opens what can be opened and kills whom can be reached, until nothing changes.
    void PlayThrough() {
        engine::Navigation& nav = *engine_.Ctx().navigation;
        engine::Physics& physics = *engine_.Ctx().physics;
        auto version = physics.StaticGeometryVersion();
        std::set<const DoorManager*> opened;
        std::set<const Enemy*> killed;
        bool changed = true;
        while (changed) {
            changed = false;
            for (DoorManager* door : doors_) {
                if (opened.count(door) || !door->GetGameObject().ActiveInHierarchy()) continue;
                if (ReachOf(door->GetTransform().Position()) != Reach::Reachable) continue;
                opened.insert(door);
                if (door->_sendGameWinMessage) winningDoor_ = true;
                // The slid-open leaf no longer blocks the way.
                if (door->_doorTweenReference) door->_doorTweenReference->GetGameObject().SetActive(false);
                door->GetGameObject().SetActive(false);
                Switch(door->_objectToActivate, door->_objectsToDActivate);
                changed = true;
            }
            for (Enemy* g : guards_) {
                if (killed.count(g) || !Killable(*g)) continue;
                killed.insert(g);
                Switch(g->_objectToActivate, g->_objectsToDActivate);
                if (g->_sendDeathMessage) Count(g->_doorKeys);
                changed = true;
            }
            // Only openings that add or remove static geometry change the mesh.
            if (changed && physics.StaticGeometryVersion() != version) {
                nav.Build(nav.Settings());
                version = physics.StaticGeometryVersion();
            }
        }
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
};

}  // namespace

std::vector<std::string> ValidateLevel(const LevelToValidate& level) { return Validator(level).Run(); }

LevelValidation ValidateLevelFolder(const std::string& folder) {
    LevelValidation out;
    std::vector<LevelRecordData> records;
    if (!ReadLevelRecords(folder, records, out.failures)) return out;
    for (const auto& r : records) {
        LevelToValidate level{r.name, (std::filesystem::path(folder) / (r.name + ".json")).string(), r.start};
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
