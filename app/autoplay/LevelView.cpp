/*
 * Keeps a plain snapshot of a level up to date from its live game objects. Building LevelEyes
 * reads what stays put, such as walls, bounds, rooms and routes, and makes entries for the guards,
 * cars and cameras; Look then refreshes their state, the doors and the player. Speeds and sweep
 * rates come from the difference between two looks, so times passed to Look should rise. Cameras
 * also keep a history of their angles, from which SweepIn foretells a later angle and CoversWithin
 * tests a spot. Boxes are reduced to a Footprint, a turned rectangle on the floor whose yaw is in
 * degrees.
 */
#include "app/autoplay/LevelView.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TweenRotation.h"
#include "engine/ui/UISprite.h"
#include "game/player/StateManager.h"
#include "game/security/CCTV_Camera.h"
#include "game/security/Enemy.h"
#include "game/security/EnemyDomain.h"
#include "game/security/PoliceCar.h"
#include "game/security/WaypointMover.h"

#include <algorithm>
#include <cmath>

namespace cellbreak::autoplay {

namespace {

// Degrees in one radian, used in both directions.
constexpr float kDegrees = 57.29578f;

// Yaw is 0 along +z and 90 along +x. Footprints, cameras and Rotated share this convention.
float YawOf(const engine::Vec3& forward) { return std::atan2(forward.x, forward.z) * kDegrees; }

// Turns a vector about the vertical axis and keeps its height. At 90 degrees (0, 0, 1) becomes (1,
// 0, 0), which agrees with YawOf.
engine::Vec3 Rotated(const engine::Vec3& v, float yawDegrees) {
    const float a = yawDegrees / kDegrees;
    const float c = std::cos(a), s = std::sin(a);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

// A red cone is an alerted one; the calm colours are yellow, white or blue.
bool AlertColour(const engine::Color& c) { return c.r > 0.8f && c.g < 0.3f && c.b < 0.3f; }

// Null when the object or its text is missing, so that callers can keep the last value they read.
const engine::Text* TextAt(engine::World& world, const char* path) {
    const engine::GameObject* object = world.Find(path);
    return object ? object->GetComponent<engine::Text>() : nullptr;
}

}  // namespace

bool Footprint::Contains(float x, float z, float margin) const {
    // Turning the point back by the box's yaw makes the test a plain comparison along each axis.
    // For a box of half sizes 2 and 1 at yaw 90 around the origin, the point (0.5, 1.8) turns to
    // (-1.8, 0.5) and is inside.
    const engine::Vec3 local = Rotated({x - center.x, 0, z - center.z}, -yaw);
    return std::abs(local.x) <= halfX + margin && std::abs(local.z) <= halfZ + margin;
}

// Takes the box's world position, size and yaw. Tilt is not kept, so the result suits boxes that
// stand upright.
Footprint FootprintOf(const engine::BoxCollider& box) {
    const engine::Transform& t = box.GetGameObject().GetTransform();
    const engine::Vec3 scale = t.LossyScale();
    Footprint f;
    f.center = t.TransformPoint(box.center);
    // A mirrored object has a negative scale; the absolute value keeps the half size usable in
    // Contains.
    f.halfX = std::abs(box.size.x * scale.x) * 0.5f;
    f.halfZ = std::abs(box.size.z * scale.z) * 0.5f;
    f.yaw = YawOf(t.Forward());
    return f;
}

// Places the cone as it would lie at another sweep angle. The offset is in the head's own frame,
// so it swings round the head with the full yaw: an offset of 4 along z at yaw 90 puts the centre
// 4 units along +x from the head.
Footprint CameraView::At(float sweepYaw) const {
    Footprint f;
    const float yaw = baseYaw + sweepYaw;
    f.center = headPosition + Rotated(coneOffset, yaw);
    f.halfX = halfX;
    f.halfZ = halfZ;
    f.yaw = yaw;
    return f;
}

// Stores the angle in a ring of time slots and measures how long a full sweep takes from the
// moments it turns. It reads sweepRate and alerted, so both must be set for this look first. The
// time must not be negative, because the slot number indexes the ring.
void CameraView::Watch(double time, float sweep) {
    const long long slot = static_cast<long long>(std::floor(time * kSeenRate));
    // The first look, or a clock that went backwards, starts the history afresh.
    if (seenLast < 0 || slot < seenLast) {
        seenFirst = seenLast = slot;
        seen[static_cast<std::size_t>(slot % kSeenSlots)] = sweep;
    } else if (slot > seenLast) {
        // Slots skipped since the last look take the angle between the two.
        const float before = seen[static_cast<std::size_t>(seenLast % kSeenSlots)];
        // From slot 10 at 20 degrees to slot 14 at 28, slots 11 to 14 get 22, 24, 26 and 28. The
        // old angle is read before the loop because a long gap can overwrite its place in the
        // ring.
        for (long long k = seenLast + 1; k <= slot; ++k) {
            const float f = static_cast<float>(k - seenLast) / static_cast<float>(slot - seenLast);
            seen[static_cast<std::size_t>(k % kSeenSlots)] = before + (sweep - before) * f;
        }
        seenLast = slot;
        // New slots overwrite the oldest ones, so the first usable slot moves up to keep at most
        // kSeenSlots.
        seenFirst = std::max(seenFirst, seenLast - kSeenSlots + 1);
    }
    seenNow = time;
    // A turn: the sweep moving the other way from before.
    const int direction = sweepRate > 1.0f ? 1 : sweepRate < -1.0f ? -1 : 0;
    if (direction != 0 && lastDirection != 0 && direction != lastDirection) {
        // Index 0 holds the last turn into a rising angle, index 1 the last turn into a falling
        // one.
        double& end = turnedAt[direction > 0 ? 0 : 1];
        const double& other = turnedAt[direction > 0 ? 1 : 0];
        // Two turns at the same end give a full period; until then, the time since the turn at the
        // other end is doubled. A low turn at 4.0 and a high one at 7.0 give 6, and the next low
        // turn at 10.0 measures 6 directly. The lower bounds drop jitter, and the upper one drops
        // a stale turn.
        if (end >= 0 && time - end > 0.5 && time - end < 30)
            period = time - end;
        else if (other >= 0 && time - other > 0.25)
            period = 2 * (time - other);
        end = time;
    }
    // A standing camera leaves the old direction in place, so the turn is still noticed when it
    // moves off again.
    if (direction != 0) lastDirection = direction;
    if (alerted) period = 0;  // frozen on the player: the old timing no longer holds
}

bool CameraView::CoversWithin(float x, float z, float seconds, float margin) const {
    // A half size of zero marks a camera whose object is inactive.
    if (now.halfX <= 0) return false;
    if (now.Contains(x, z, margin)) return true;
    // Samples the coming sweep in steps of a tenth of a second. The small allowance keeps rounding
    // in the repeated sum from dropping the last step.
    for (float t = 0.1f; t <= seconds + 1e-4f; t += 0.1f)
        if (At(SweepIn(t)).Contains(x, z, margin)) return true;
    return false;
}

// Foretells the angle some seconds ahead. An alerted camera is taken to hold still; otherwise the
// angle seen one period earlier is used if the history has it, and failing that the present rate
// is carried on between the two ends.
float CameraView::SweepIn(float seconds) const {
    if (alerted) return sweepNow;
    // At time 20 with a period of 6, the angle 2 seconds ahead is the one seen at time 16. Looking
    // further than one period ahead would ask for an angle not seen yet.
    if (period > 0 && seconds <= period) {
        const double back = (seenNow + seconds - period) * kSeenRate;
        const long long k = static_cast<long long>(std::floor(back));
        // Both neighbouring slots must still be in the ring, since the result is blended from the
        // two.
        if (k >= seenFirst && k + 1 <= seenLast) {
            const float f = static_cast<float>(back - static_cast<double>(k));
            const float a = seen[static_cast<std::size_t>(k % kSeenSlots)];
            const float b = seen[static_cast<std::size_t>((k + 1) % kSeenSlots)];
            return a + (b - a) * f;
        }
    }
    const float lo = std::min(sweepFrom, sweepTo), hi = std::max(sweepFrom, sweepTo);
    // A camera that does not sweep has no span, and the remainder below would divide by zero.
    if (hi - lo < 1e-3f) return lo;
    // Ping-pong: fold the angle back into the sweep.
    const float span = hi - lo;
    // One round trip is twice the span. Sweeping -30 to 30, at 20 and rising 20 a second, one
    // second ahead gives u = 70; past 60 it folds to 50, so the angle is 20 again after touching
    // 30.
    float u = std::fmod(sweepNow + sweepRate * seconds - lo, 2 * span);
    // fmod keeps the sign of its first argument, so a falling sweep can come out below zero.
    if (u < 0) u += 2 * span;
    return lo + (u <= span ? u : 2 * span - u);
}

// Tells whether a level ray between two points meets nothing solid. Both ends are put at height
// 0.5, so the heights passed in play no part.
bool ClearSight(engine::Context& ctx, const engine::Vec3& from, const engine::Vec3& to) {
    // Kept between calls to reuse its memory, with one list per thread.
    static thread_local std::vector<engine::RaycastHit> hits;
    const engine::Vec3 a{from.x, 0.5f, from.z}, b{to.x, 0.5f, to.z};
    const engine::Vec3 d = b - a;
    const float length = engine::Magnitude(d);
    // Points this close see each other, and dividing by the length would fail at zero.
    if (length < 1e-4f) return true;
    ctx.physics->RaycastAll(a, d / length, length, engine::LayerMask::All(), hits);
    for (const auto& hit : hits) {
        if (!hit.collider) continue;
        const engine::GameObject& o = hit.collider->GetGameObject();
        if (o.CompareTag("Player") || o.CompareTag("Enemy")) continue;
        // Bodies moved by physics do not block the view; kinematic ones and colliders without a
        // body do.
        if (o.GetComponentInParent<engine::Rigidbody>() &&
            !o.GetComponentInParent<engine::Rigidbody>()->isKinematic)
            continue;
        return false;
    }
    return true;
}

LevelEyes::LevelEyes(engine::Context& ctx, engine::GameObject& levelRoot) : ctx_(ctx), root_(levelRoot) {
    ReadLayout();
}

// Runs once, from the constructor. It appends to the lists, so a second run would double them, and
// their order is what later reads rely on to match entries with objects.
void LevelEyes::ReadLayout() {
    bool first = true;
    for (engine::BoxCollider* box : root_.GetComponentsInChildren<engine::BoxCollider>(true)) {
        // Triggers can be walked through, so they are not walls.
        if (box->isTrigger) continue;
        const engine::GameObject& o = box->GetGameObject();
        if (o.GetComponentInParent<engine::Rigidbody>()) continue;
        if (o.GetComponentInParent<Enemy>()) continue;
        const Footprint f = FootprintOf(*box);
        // Only what stands between the floor and head height blocks a walker.
        const float halfY = std::abs(box->size.y * o.GetTransform().LossyScale().y) * 0.5f;
        // A beam from 2.0 to 2.5 is left out and a crate from 0 to 1 stays. Ground is let through
        // whatever its height because the bounds are taken from it.
        if (!o.CompareTag("Ground") && (f.center.y - halfY > 1.6f || f.center.y + halfY < 0.15f)) continue;
        if (o.CompareTag("Ground")) {
            const float r = std::max(f.halfX, f.halfZ);
            // The first ground box replaces the starting bounds with a square of its longer half
            // size; later ones can only widen them. A floor of 20 by 12 at the origin gives -10 to
            // 10 on both axes.
            if (first) {
                view_.minX = f.center.x - r, view_.maxX = f.center.x + r;
                view_.minZ = f.center.z - r, view_.maxZ = f.center.z + r;
                first = false;
            }
            view_.minX = std::min(view_.minX, f.center.x - f.halfX);
            view_.maxX = std::max(view_.maxX, f.center.x + f.halfX);
            view_.minZ = std::min(view_.minZ, f.center.z - f.halfZ);
            view_.maxZ = std::max(view_.maxZ, f.center.z + f.halfZ);
            continue;
        }
        if (o.Name() == "Leaf") continue;  // doors are read live
        view_.walls.push_back(f);
    }
    // Guards, with their rooms and routes: the route points are where a player sees them walk.
    for (Enemy* enemy : root_.GetComponentsInChildren<Enemy>(true)) {
        GuardView g;
        g.name = enemy->GetGameObject().Name();
        g.enemy = enemy;
        g.patrolling =
            enemy->_enemyMovementType == EnemyMovement::Patrolling && enemy->_patrollingPoints.size() >= 2;
        for (engine::Transform* p : enemy->_patrollingPoints)
            if (p) g.route.push_back(p->Position());
        g.halfSightDegrees = enemy->_enemySightAngle * 0.5f;
        view_.guards.push_back(std::move(g));
    }
    // Needs the guard list above. A guard may own several rooms, and a domain whose guard is not
    // listed adds none.
    for (EnemyDomain* domain : root_.GetComponentsInChildren<EnemyDomain>(true)) {
        const auto* box = domain->GetGameObject().GetComponent<engine::BoxCollider>();
        if (!box) continue;
        for (auto& g : view_.guards)
            if (g.enemy == domain->_enemy) g.rooms.push_back(FootprintOf(*box));
    }
    for (PoliceCar* car : root_.GetComponentsInChildren<PoliceCar>(true)) {
        CarView c;
        // A car without a mover still gets an entry, with an empty route, so that the later
        // matching by index holds.
        if (const auto* mover = car->GetGameObject().GetComponent<WaypointMover>())
            for (engine::Transform* p : mover->waypoints)
                if (p) c.route.push_back(p->Position());
        view_.cars.push_back(std::move(c));
    }
    for (CCTV_Camera* camera : root_.GetComponentsInChildren<CCTV_Camera>(true)) {
        (void)camera;
        // An empty place for each camera; ReadWatchers fills it on every look.
        view_.cameras.emplace_back();
    }
}

// Refreshes the snapshot and returns the same object each time, so the next call changes what the
// caller holds. The last time is stored at the end because guards and cameras both need the
// previous one; while it is negative, the step counts as 0.
const LevelView& LevelEyes::Look(double time) {
    ReadGuards(time);
    ReadWatchers(time, lastTime_ >= 0 ? time - lastTime_ : 0);
    ReadDoors();
    ReadPlayer();
    view_.time = time;
    lastTime_ = time;
    return view_;
}

void LevelEyes::ReadGuards(double time) {
    const double dt = lastTime_ >= 0 ? time - lastTime_ : 0;
    for (GuardView& g : view_.guards) {
        const engine::GameObject& o = g.enemy->GetGameObject();
        const engine::Vec3 position = o.GetTransform().Position();
        // A downed guard's cone goes out; it is gone from the level soon after.
        g.alive = o.ActiveInHierarchy() && g.enemy->_fovZone && g.enemy->_fovZone->ActiveInHierarchy();
        // Skipped on the first look, when the stored position is not yet a real one, and when the
        // time has not moved, which would divide by zero.
        if (dt > 1e-6) {
            engine::Vec3 v = (position - g.position) / static_cast<float>(dt);
            v.y = 0;
            // Half old, half new, to smooth out single jumps. A guard starting off at 3 units a
            // second reads 1.5, 2.25 and then 2.625, so it counts as running from the third look.
            g.velocity = g.velocity * 0.5f + v * 0.5f;
        }
        g.position = position;
        engine::Vec3 f = o.GetTransform().Forward();
        f.y = 0;
        // A guard facing straight up or down has no direction on the floor, so the last one is
        // kept.
        if (engine::SqrMagnitude(f) > 1e-6f) g.forward = engine::Normalized(f);
        // Patrols walk at about 1.5 units a second; a guard after the player runs.
        g.running = g.alive && engine::Magnitude(g.velocity) > 2.3f;
        if (g.running) g.lastRunning = time;
        // Holds the time at which the guard came to rest and is left alone while it rests, so the
        // length of the stop can be worked out. -1 means it is moving.
        if (engine::Magnitude(g.velocity) >= 0.3f)
            g.standingSince = -1;
        else if (g.standingSince < 0)
            g.standingSince = time;
    }
    // Guards dropped by a car leave it: their rooms are none, they only chase.
}

void LevelEyes::ReadWatchers(double time, double dt) {
    std::size_t i = 0;
    for (CCTV_Camera* camera : root_.GetComponentsInChildren<CCTV_Camera>(true)) {
        // The walk goes in the same order as in ReadLayout. Cameras beyond the prepared entries
        // are passed over.
        if (i >= view_.cameras.size()) break;
        CameraView& c = view_.cameras[i++];
        const engine::Transform& cone = camera->GetTransform();
        const engine::Transform* head = cone.Parent();
        const auto* box = camera->GetGameObject().GetComponent<engine::BoxCollider>();
        // The index has already moved on, so an incomplete camera keeps its old values without
        // shifting the ones after it.
        if (!head || !box) continue;
        c.headPosition = head->Position();
        // The head turns with the sweep, while its parent gives the fixed direction from which the
        // sweep is measured.
        c.baseYaw = head->Parent() ? YawOf(head->Parent()->Forward()) : 0;
        if (const engine::TweenRotation* sweep = camera->_cameraRotationComponent) {
            c.sweepFrom = sweep->from.y;
            c.sweepTo = sweep->to.y;
        }
        c.coneOffset = cone.LocalPosition() + box->center;
        c.halfX = box->size.x * 0.5f;
        c.halfZ = box->size.z * 0.5f;
        c.now = FootprintOf(*box);
        // The difference is brought into -180 to 180: a head at -170 on a base of 170 gives -340,
        // which becomes 20.
        float sweep = YawOf(head->Forward()) - c.baseYaw;
        while (sweep > 180) sweep -= 360;
        while (sweep < -180) sweep += 360;
        if (dt > 1e-6) {
            const float rate = static_cast<float>((sweep - c.sweepNow) / dt);
            // A step across the 180 degree seam looks like a huge rate; the previous one is kept
            // instead.
            if (std::abs(rate) < 720) c.sweepRate = rate;
        }
        c.sweepNow = sweep;
        c.alerted = camera->_fovSpriteRenderer && AlertColour(camera->_fovSpriteRenderer->color);
        // Comes after the rate and the alert flag, which it reads.
        c.Watch(time, sweep);
        c.losesLevel = camera->_indenpendentTriggerAlarm && camera->_camSightedLoseStatus;
        // Done after the box was read, so that the zero stays. The size is read afresh on each
        // look and returns when the camera is active again.
        if (!camera->GetGameObject().ActiveInHierarchy()) c.now.halfX = c.now.halfZ = 0;
    }
    i = 0;
    for (PoliceCar* car : root_.GetComponentsInChildren<PoliceCar>(true)) {
        if (i >= view_.cars.size()) break;
        CarView& c = view_.cars[i++];
        const engine::Transform& t = car->GetTransform();
        c.position = t.Position();
        c.forward = t.Forward();
        if (const auto* body = car->GetGameObject().GetComponent<engine::BoxCollider>())
            c.body = FootprintOf(*body);
        if (car->_localRenderer)
            if (const auto* cone = car->_localRenderer->GetGameObject().GetComponent<engine::BoxCollider>())
                c.cone = FootprintOf(*cone);
        // The car is taken as stopped from the alert colour of its cone, not from its movement.
        c.stopped = car->_localRenderer && AlertColour(car->_localRenderer->color);
        if (!car->GetGameObject().ActiveInHierarchy()) c.stopped = true;
    }
}

void LevelEyes::ReadDoors() {
    // The list is made on the first look: a door is a direct child of the level that has both a
    // LockZone and a Leaf.
    if (view_.doors.empty()) {
        for (engine::Transform* child : root_.GetTransform().Children()) {
            engine::Transform* zone = child->Find("LockZone");
            engine::Transform* leaf = child->Find("Leaf");
            if (!zone || !leaf) continue;
            DoorView d;
            d.name = child->GetGameObject().Name();
            view_.doors.push_back(d);
        }
    }
    for (DoorView& d : view_.doors) {
        // Doors are found again by name, so names must differ within a level. A door that has gone
        // keeps its last values.
        engine::Transform* door = root_.GetTransform().Find(d.name);
        if (!door) continue;
        engine::Transform* zone = door->Find("LockZone");
        engine::Transform* leaf = door->Find("Leaf");
        d.zone = zone->Position();
        d.armed = zone->GetGameObject().ActiveInHierarchy();
        if (const auto* box = zone->GetGameObject().GetComponent<engine::BoxCollider>())
            d.zoneBox = FootprintOf(*box);
        if (const auto* box = leaf->GetGameObject().GetComponent<engine::BoxCollider>())
            d.leaf = FootprintOf(*box);
        // A leaf counts as open once it has been raised above 2.9, so one still on its way up
        // counts as closed.
        d.open = leaf->Position().y > 2.9f;
    }
}

// Reads the player and what the screen shows. When an object is missing, its value stays as last
// read, except for the take-down button, which then counts as hidden.
void LevelEyes::ReadPlayer() {
    engine::World& world = *ctx_.world;
    if (engine::GameObject* player = world.FindWithTag("Player")) {
        view_.player = player->GetTransform().Position();
        engine::Vec3 f = player->GetTransform().Forward();
        f.y = 0;
        if (engine::SqrMagnitude(f) > 1e-6f) view_.playerForward = engine::Normalized(f);
        // Crouched or standing is plain to see on the character.
        if (const auto* states = player->GetComponent<StateManager>()) view_.crouched = states->_crouching;
    }
    if (const engine::GameObject* bar = world.Find("Canvas/GUI/HealthBar"))
        if (const auto* image = bar->GetComponent<engine::Image>()) view_.health = image->FillAmount();
    if (const engine::GameObject* meter = world.Find("Canvas/GUI/NoiseMeter"))
        if (const auto* sprite = meter->GetComponent<engine::UISprite>()) view_.noise = sprite->FillAmount();
    const engine::GameObject* button = world.Find("Canvas/GameplayButtons/TakeDownButton");
    view_.takeDownShown = button && button->ActiveInHierarchy();
    // The alarm is on while the siren's sound plays, so it follows what a player would hear.
    if (const engine::GameObject* siren = world.Find("Siren"))
        if (const auto* source = siren->GetComponent<engine::AudioSource>())
            view_.alarm = source->IsPlaying();
    if (const engine::Text* kills = TextAt(world, "Canvas/GUI/KillCount")) view_.killCount = kills->text;
    if (const engine::Text* countdown = TextAt(world, "Canvas/GUI/Countdown"))
        view_.countdown = countdown->text;
}

}  // namespace cellbreak::autoplay
