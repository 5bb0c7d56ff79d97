/*
 * Turns the live world into a DrawList for one frame and draws nothing itself. Collect empties the
 * list, takes the main camera, lets FindSources rebuild its cached component lists if the world's
 * structure has changed, then runs the passes. Their order matters: the light pass settles the
 * shadow settings that tell the figure pass whether to record ground patches, and the patch pass
 * needs those records and the light's direction. Sorting comes last, once solids and figures share
 * one list. The cached sources outlive the frame, so each pass checks again what is active.
 */
#include "app/desktop/WorldScene.h"

#include "app/desktop/FigurePose.h"
#include "app/desktop/Figures.h"
#include "engine/anim/Animator.h"
#include "engine/core/App.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshShape.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/TweenRotation.h"
#include "game/level/SavedProgress.h"
#include "game/player/PlayerHealthManager.h"
#include "game/player/StateManager.h"
#include "game/security/CCTV_Camera.h"
#include "game/security/Enemy.h"
#include "game/security/PoliceCar.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace cellbreak::desktop {

namespace {

using engine::Color;
using engine::Vec3;

// substr cuts the count to what is there, so a text shorter than the prefix compares unequal
// instead of failing.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The surface a level solid is painted with, from its tag or the first word of its name.
Surface SurfaceOf(const engine::GameObject& object) {
    const std::string_view name = object.Name();
    const std::string_view tag = object.Tag();
    // The first match wins, so the order is part of the rule: an object tagged "Ground" and named
    // "Crate 2" gets tiles, and one named "Wall" but tagged "Metal" gets brick.
    if (tag == "Ground" || StartsWith(name, "Floor")) return Surface::Tiles;
    if (StartsWith(name, "Wall")) return Surface::Brick;
    if (StartsWith(name, "Block")) return Surface::Concrete;
    if (tag == "Wood" || StartsWith(name, "Crate")) return Surface::Wood;
    if (tag == "Metal" || name == "Leaf") return Surface::Metal;
    return Surface::Plain;
}

// The figure a shape belongs to, if the desktop draws that owner as a model of its own.
bool DrawnAsModel(const engine::MeshShape& shape) {
    const engine::GameObject& g = shape.GetGameObject();
    if (g.GetComponentInParent<Enemy>() || g.GetComponentInParent<StateManager>() ||
        g.GetComponentInParent<PoliceCar>())
        return true;
    // Cameras are searched for downward because the component sits on the cone object, below the
    // head that carries the shape. CollectFigures climbs the same link the other way.
    return g.GetComponentInChildren<CCTV_Camera>() != nullptr;
}

glm::mat4 ShapeModel(const engine::MeshShape& shape, Mesh& mesh) {
    // The centre offset is in the object's own space, so it turns and scales with the object,
    // while the shape's size, applied further in, leaves it alone. With centre y 1, size 2 and
    // object scale 3, the middle lies 3 units up, not 6.
    const glm::mat4 base = glm::translate(shape.GetTransform().LocalToWorldMatrix(), shape.center);
    const Vec3 s = shape.size;
    switch (shape.shape) {
        case engine::MeshShape::Shape::Sphere:
            mesh = Mesh::Sphere;
            // Round shapes take their width from size.x alone. Spheres ignore y and z, and
            // cylinders, capsules and cones ignore z.
            return glm::scale(base, Vec3(s.x));
        case engine::MeshShape::Shape::Cylinder:
        case engine::MeshShape::Shape::Capsule:
            mesh = Mesh::Cylinder;
            return glm::scale(base, {s.x, s.y, s.x});
        case engine::MeshShape::Shape::Cone:
            mesh = Mesh::Cone;
            return glm::scale(base, {s.x, s.y, s.x});
        case engine::MeshShape::Shape::Plane:
            mesh = Mesh::Plane;
            return glm::scale(base, {s.x, 1, s.z});
        case engine::MeshShape::Shape::Box:
            break;
    }
    mesh = Mesh::Box;
    return glm::scale(base, s);
}

// What a guard's cone says: red when it chases, orange when something is in its cone, a
// pale yellow on patrol.
Color GuardConeColor(const Enemy& e) {
    // Both alert flags outrank the field-of-view flag, so a guard with all of them set shows red.
    if (e._localAlertStatus || e._playerInSight) return {1.0f, 0.15f, 0.1f, 0.35f};
    if (e._isplayinFOV) return {1.0f, 0.6f, 0.1f, 0.3f};
    return {1.0f, 0.95f, 0.45f, 0.2f};
}

// Reads the same flags as the cone colour but splits the red state in two, with sight ahead of
// alert. Death is tested first, so flags still set on a dead guard give no mark.
GuardMark MarkOf(const Enemy& e) {
    if (e._enemyDeath) return GuardMark::None;
    if (e._playerInSight) return GuardMark::Chasing;
    if (e._localAlertStatus) return GuardMark::Alerted;
    if (e._isplayinFOV) return GuardMark::Suspicious;
    return GuardMark::None;
}

// Where a view-cone sprite's fan starts and how wide it opens: the sprite is a quad centred
// on its object, the apex at its back edge and its width at the far end.
void SpriteFan(const engine::SpriteRenderer& sprite, Vec3& apex, Vec3& forward, float& angle, float& length) {
    const engine::Transform& t = sprite.GetTransform();
    const Vec3 scale = t.LossyScale();
    // The sprite's y size runs along the object's forward axis, hence the z scale. The floor of
    // 0.1 keeps a zero or negative scale from giving an empty fan.
    length = std::max(sprite.size.y * scale.z, 0.1f);
    const float width = std::max(sprite.size.x * scale.x, 0.1f);
    forward = t.Forward();
    const Vec3 flat = engine::Normalized({forward.x, 0, forward.z});
    // The object's position is the middle of the quad, so the apex lies half a length behind it.
    // Its height is then fixed just above y = 0, whatever the object's own height.
    apex = t.Position() - flat * (length * 0.5f);
    apex.y = 0.04f;
    // The full opening in degrees, which the fan code halves again. A quad 4 wide and 2 long gives
    // atan2(2, 2) = 45 degrees a side, so 90.
    angle = 2 * std::atan2(width * 0.5f, length) * engine::kRad2Deg;
}

}  // namespace

void DrawList::Clear() {
    hasCamera = false;
    sky = false;
    solids.clear();
    translucent.clear();
    // Only the count is reset. The batches stay in fans with their vertex storage, and NextFan
    // hands them out again.
    fanCount = 0;
    markers.clear();
}

// Reuses a batch from an earlier frame or adds one when all are taken. The colour is not reset, so
// the caller must set it. Callers finish filling one batch before asking for the next, so growth
// of fans cannot disturb one in use.
FanBatch& DrawList::NextFan() {
    if (fanCount == static_cast<int>(fans.size())) fans.emplace_back();
    FanBatch& batch = fans[static_cast<std::size_t>(fanCount++)];
    batch.vertices.clear();
    batch.lines = false;
    return batch;
}

SceneLight LightFor(bool night, int quality) {
    SceneLight l;
    if (night) {
        // The direction is the way the light travels, so y is negative for light from above.
        // CollectLight may replace it with a scene light's own.
        l.direction = engine::Normalized({-0.4f, -0.75f, 0.5f});
        l.sun = {0.3f, 0.36f, 0.55f};
        l.ambient = {0.16f, 0.18f, 0.27f};
        l.skyTop = {0.02f, 0.03f, 0.08f};
        l.skyHorizon = {0.09f, 0.11f, 0.2f};
        l.fog = {0.06f, 0.07f, 0.12f};
        l.fogDensity = 0.035f;
        l.night = true;
    } else {
        l.direction = engine::Normalized({0.45f, -0.78f, 0.4f});
        l.sun = {0.95f, 0.9f, 0.78f};
        l.ambient = {0.34f, 0.37f, 0.44f};
        l.skyTop = {0.28f, 0.48f, 0.8f};
        l.skyHorizon = {0.72f, 0.8f, 0.88f};
        l.fog = {0.7f, 0.76f, 0.84f};
        l.fogDensity = 0.012f;
    }
    // The clamp keeps the table index below in range: 7 counts as 5, and -1 as 0.
    quality = std::clamp(quality, 0, 5);
    // Levels 0 and 1 have no shadow map. Levels 4 and 5 share a size and differ only in
    // softShadows.
    static constexpr int kShadow[6] = {0, 0, 512, 1024, 2048, 2048};
    l.shadowSize = kShadow[quality];
    // A blended lookup costs the software renderer four plain ones on every pixel.
    l.filteredShadows = quality >= 4;
    // At levels 2 and 3 there is a shadow map but figures cast nothing into it, which is when
    // CollectFigures records ground patches instead.
    l.figureShadows = quality >= 4;
    l.softShadows = quality >= 5;
    l.surfaceDetail = quality >= 1;
    // The sky's gradient shades a third of the window, as dear as a shadow map on its own.
    l.skyGradient = quality >= 2;
    if (quality == 0) l.fogDensity = 0;
    return l;
}

void WorldScene::FindSources(const engine::World& world) {
    Sources& s = sources_;
    // The cached pointers are raw and not owned, so they hold only while the version changes
    // whenever components come or go. Switching an object on or off needs no rebuild, since the
    // passes test that every frame.
    if (s.world == &world && s.version == world.StructureVersion()) return;
    s.world = &world;
    s.version = world.StructureVersion();
    s.gameplay = false;
    s.lights.clear();
    s.solids.clear();
    s.figures.clear();
    s.cones.clear();
    for (engine::Component* c : world.AllComponents()) {
        // A player or a guard marks the world as a level, which later turns the sky on. A police
        // car or a camera alone does not.
        if (dynamic_cast<StateManager*>(c) || dynamic_cast<Enemy*>(c)) s.gameplay = true;
        if (auto* light = dynamic_cast<engine::Light*>(c)) s.lights.push_back(light);
        if (auto* shape = dynamic_cast<engine::MeshShape*>(c)) {
            // A shape belonging to a modelled owner is left out here, or it would be drawn on top
            // of the model.
            if (!DrawnAsModel(*shape)) s.solids.push_back({Kind::Shape, c});
        } else if (dynamic_cast<engine::ParticleSystem*>(c)) {
            s.solids.push_back({Kind::Particles, c});
        }
        if (dynamic_cast<StateManager*>(c))
            s.figures.push_back({Kind::Player, c});
        else if (dynamic_cast<Enemy*>(c))
            s.figures.push_back({Kind::Guard, c});
        else if (dynamic_cast<PoliceCar*>(c))
            s.figures.push_back({Kind::Car, c});
        else if (dynamic_cast<CCTV_Camera*>(c))
            s.figures.push_back({Kind::Cctv, c});
        // A separate chain from the one above, because a guard belongs in both lists: once for its
        // body and once for its cone.
        if (dynamic_cast<Enemy*>(c))
            s.cones.push_back({Kind::Guard, c});
        else if (dynamic_cast<engine::SpriteRenderer*>(c))
            s.cones.push_back({Kind::Sprite, c});
        else if (dynamic_cast<engine::LineRenderer*>(c))
            s.cones.push_back({Kind::Line, c});
    }
}

void WorldScene::Collect(engine::Context& ctx, float aspect) {
    list_.Clear();
    engine::World& world = *ctx.world;
    const engine::Camera* camera = engine::Camera::Main(world);
    camera_ = camera;
    // Set before the early return, so a world without a camera still has a colour to clear to. The
    // rest of the list then stays empty, with hasCamera false.
    list_.background = camera ? camera->backgroundColor : Color{0.08f, 0.09f, 0.12f, 1};
    if (!camera) return;
    FindSources(world);
    list_.hasCamera = true;
    list_.view = camera->ViewMatrix();
    list_.projection = camera->ProjectionMatrix(aspect);
    list_.eye = camera->GetTransform().Position();
    CollectLight(ctx);
    CollectSolids(ctx);
    CollectFigures(ctx);
    CollectCones(ctx);
    CollectBlobs();
    const Vec3 eye = list_.eye;
    // Nearest first lets the depth test reject hidden pixels before they are shaded. Distance is
    // taken to the model matrix's translation column and left squared, as only the order counts.
    auto nearer = [&eye](const DrawPart& a, const DrawPart& b) {
        return engine::SqrMagnitude(Vec3(a.model[3]) - eye) < engine::SqrMagnitude(Vec3(b.model[3]) - eye);
    };
    std::sort(list_.solids.begin(), list_.solids.end(), nearer);
}

void WorldScene::CollectLight(engine::Context& ctx) {
    // Without prefs it is day, and without an app the quality is 3.
    const bool night = ctx.prefs && SavedProgress::IsNight(*ctx.prefs);
    const int quality = ctx.app ? ctx.app->QualityLevel() : 3;
    list_.light = LightFor(night, quality);
    SceneLight& l = list_.light;
    // A scene's own directional light gives the sun's direction; other lights tint the
    // ambient term by their colour and intensity, and a red one (the alarm) washes the view.
    float brightest = -1;
    for (engine::Light* light : sources_.lights) {
        if (!light->IsActiveAndEnabled()) continue;
        const Vec3 color{light->color.r, light->color.g, light->color.b};
        if (light->type == engine::Light::Type::Directional) {
            // Starting from -1 lets even a light of intensity 0 give the direction. The strict
            // comparison keeps the first of equals, in world order. The sun's colour still comes
            // from LightFor.
            if (light->intensity > brightest) {
                brightest = light->intensity;
                l.direction = engine::Normalized(light->GetTransform().Forward());
            }
            continue;
        }
        const float strength = std::min(light->intensity, 4.0f);
        // Red counts by how far it exceeds the stronger of green and blue. Colour (1, 0.2, 0.1)
        // gives 0.8 and is an alarm; at intensity 1.5 it washes the view by 1.5 / 3 * 0.8 = 0.4.
        // Colour (0.9, 0.7, 0.2) gives 0.2 and only tints the ambient light.
        const float red = std::max(0.0f, color.x - std::max(color.y, color.z));
        if (red > 0.5f) {
            // The strongest alarm wins, so several red lights do not add up, unlike the ambient
            // tints below.
            l.alarm = std::max(l.alarm, std::clamp(strength / 3, 0.0f, 1.0f) * red);
        } else {
            l.ambient += color * strength * 0.04f;
        }
    }
    // A level is under the sky; other scenes keep their camera's background.
    list_.sky = sources_.gameplay;
}

void WorldScene::CollectSolids(engine::Context&) {
    const engine::LayerMask mask = camera_->cullingMask;
    // The bounds start inside out, so the first opaque shape sets both ends, and low.x > high.x
    // afterwards means there was none.
    Vec3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
    for (const Source& source : sources_.solids) {
        if (source.kind == Kind::Shape) {
            auto* shape = static_cast<engine::MeshShape*>(source.component);
            if (!shape->IsActiveAndEnabled() || !mask.Contains(shape->GetGameObject().Layer())) continue;
            DrawPart part;
            // ShapeModel also chooses part.mesh, through its reference argument.
            part.model = ShapeModel(*shape, part.mesh);
            part.color = shape->color;
            part.surface = SurfaceOf(shape->GetGameObject());
            if (part.surface == Surface::Metal && shape->GetGameObject().Name() == "Leaf")
                part.color = {0.42f, 0.46f, 0.5f, 1};  // steel doors
            // Translucent shapes go to their own list and do not widen the area the shadow map
            // covers.
            if (shape->color.a < 0.99f) {
                list_.translucent.push_back(part);
            } else {
                list_.solids.push_back(part);
                const Vec3 at{part.model[3]};
                low = glm::min(low, at);
                high = glm::max(high, at);
            }
        } else {
            auto* ps = static_cast<engine::ParticleSystem*>(source.component);
            // A burst: a small bright sphere that grows over its cycle.
            if (!ps->IsPlaying() || !ps->IsActiveAndEnabled()) continue;
            // A burst without a duration counts as finished, which avoids dividing by zero. The
            // size runs from one to three times startSize: 0.2 is 0.4 halfway through.
            const float t = ps->duration > 0 ? std::min(ps->Time() / ps->duration, 1.0f) : 1.0f;
            const float size = ps->startSize * (1 + 2 * t);
            list_.solids.push_back(
                {Mesh::Sphere, Surface::Glow,
                 glm::scale(glm::translate(glm::mat4(1), ps->GetTransform().Position()), Vec3(size)),
                 ps->startColor});
        }
    }
    // The shadow map covers the level around the view.
    if (low.x <= high.x) {
        const Vec3 centre = (low + high) * 0.5f;
        list_.focus = {centre.x, 0, centre.z};
        // The bounds hold the shapes' origins, not their extents, so 2 units are added around
        // them. Origins spanning 16 by 12 have a diagonal of 20, giving 10 + 2 = 12. A single
        // shape would give 2 and is raised to 6.
        list_.focusRadius =
            std::clamp(glm::length(Vec3{high.x - low.x, 0, high.z - low.z}) * 0.5f + 2, 6.0f, 40.0f);
    }
}

void WorldScene::CollectFigures(engine::Context& ctx) {
    const engine::LayerMask mask = camera_->cullingMask;
    const float time = ctx.time ? ctx.time->GameTime() : 0;
    // True for the first quarter second of every half second, on unscaled time.
    const bool flash = std::fmod(ctx.time ? ctx.time->UnscaledTime() : 0, 0.5f) < 0.25f;
    // The patches belong to the scene, not the list, so list_.Clear() does not empty them. Without
    // this they would pile up from frame to frame.
    blobs_.clear();
    const bool blobs = list_.light.shadowSize > 0 && !list_.light.figureShadows;
    for (const Source& source : sources_.figures) {
        if (source.kind == Kind::Player) {
            auto* player = static_cast<StateManager*>(source.component);
            const engine::GameObject& g = player->GetGameObject();
            if (!g.ActiveInHierarchy() || !mask.Contains(g.Layer())) continue;
            const auto* animator = g.GetComponent<engine::Animator>();
            // A player without an animator is not drawn at all, while a guard without one still
            // appears in the default pose.
            if (!animator) continue;
            const auto* health = g.GetComponent<PlayerHealthManager>();
            // A maximum of 0 means health is not set up, so a current health of 0 is then not
            // taken for death.
            const bool dead = health && health->_playerMaxHealth > 0 && health->_currentHealth <= 0;
            const HumanPose pose = PosePlayer(*animator, *player, dead, time);
            AppendHuman(list_.solids, g.GetTransform().LocalToWorldMatrix(), SolveJoints(pose), pose,
                        PrisonerOutfit());
            if (blobs) blobs_.push_back({g.GetTransform().LocalToWorldMatrix(), 0.42f, 0.42f});
        } else if (source.kind == Kind::Guard) {
            auto* guard = static_cast<Enemy*>(source.component);
            const engine::GameObject& g = guard->GetGameObject();
            if (!g.ActiveInHierarchy() || !mask.Contains(g.Layer())) continue;
            const auto* animator = g.GetComponent<engine::Animator>();
            HumanPose pose;
            if (animator) pose = PoseGuard(*animator, *guard, time);
            // The baton shows only when the pose asks for it and the guard's own baton object is
            // active.
            pose.baton = pose.baton && guard->_danda && guard->_danda->ActiveInHierarchy();
            Outfit outfit = GuardOutfit();
            if (guard->_enemyDeath) {
                outfit.top = {0.2f, 0.22f, 0.28f, 1};
                outfit.skin = {0.55f, 0.48f, 0.45f, 1};
            }
            AppendHuman(list_.solids, g.GetTransform().LocalToWorldMatrix(), SolveJoints(pose), pose, outfit);
            if (blobs) blobs_.push_back({g.GetTransform().LocalToWorldMatrix(), 0.42f, 0.42f});
            if (const GuardMark mark = MarkOf(*guard); mark != GuardMark::None)
                list_.markers.push_back({g.GetTransform().Position() + Vec3{0, 2.25f, 0}, mark});
        } else if (source.kind == Kind::Car) {
            auto* car = static_cast<PoliceCar*>(source.component);
            const engine::GameObject& g = car->GetGameObject();
            if (!g.ActiveInHierarchy() || !mask.Contains(g.Layer())) continue;
            float barYaw = 0;
            // The bar's yaw is read from the tweened object, so the model turns with the game's
            // own animation. Without one it stays at 0.
            if (car->_localTweenReference)
                barYaw = car->_localTweenReference->GetTransform().LocalEulerAngles().y;
            AppendPoliceCar(list_.solids, g.GetTransform().LocalToWorldMatrix(), barYaw,
                            flash || car->_localEnemySighted);
            if (blobs) blobs_.push_back({g.GetTransform().LocalToWorldMatrix(), 1.15f, 2.45f});
        } else {
            auto* cctv = static_cast<CCTV_Camera*>(source.component);
            // The component sits on the cone, so the cone decides whether the camera is active,
            // while its parent, the head, gives the layer and the model's placement. A cone
            // without a parent is skipped.
            const engine::GameObject& cone = cctv->GetGameObject();
            const engine::Transform* head = cone.GetTransform().Parent();
            if (!head || !cone.ActiveInHierarchy() || !mask.Contains(head->GetGameObject().Layer())) continue;
            const engine::Transform* mount = head->Parent();
            const Vec3 mountAt = mount ? mount->Position() : head->Position() - Vec3{0, 3, 0};
            AppendCctvCamera(list_.solids, head->LocalToWorldMatrix(), mountAt, cctv->_playerSighted);
        }
    }
}

void WorldScene::CollectCones(engine::Context& ctx) {
    const engine::Physics* physics = ctx.physics;
    // A fan from the apex, each ray stopped by the first static solid it meets at chest height.
    auto fan = [&](const Vec3& apex, const Vec3& forward, float angle, float range, const Color& color) {
        constexpr int kSegments = 14;
        const Vec3 flat = engine::Normalized({forward.x, 0, forward.z});
        // A direction straight up or down has no heading on the floor. Leaving before NextFan
        // avoids putting an empty batch in the list.
        if (range <= 0 || engine::SqrMagnitude(flat) < 1e-6f) return;
        FanBatch& batch = list_.NextFan();
        batch.color = color;
        const float half = angle * 0.5f * engine::kDeg2Rad;
        rangeScratch_.resize(kSegments + 1);
        Vec3 dirs[kSegments + 1];
        for (int i = 0; i <= kSegments; ++i) {
            // Fifteen rays bound fourteen triangles. For a 90 degree cone they run from -45 to 45
            // in steps of about 6.4 degrees.
            const float a = -half + 2 * half * static_cast<float>(i) / kSegments;
            const float cs = std::cos(a), sn = std::sin(a);
            // Turns the heading about the vertical axis, positive angles going from +z toward +x:
            // (0, 0, 1) turned by 90 degrees becomes (1, 0, 0).
            dirs[i] = {flat.x * cs + flat.z * sn, 0, -flat.x * sn + flat.z * cs};
            float reach = range;
            engine::RaycastHit hit;
            // The ray starts 0.45 ahead of the apex, so that stretch is added back to the hit
            // distance: a wall 2.55 from this origin gives a reach of 3.
            const Vec3 origin = apex + Vec3{0, 0.9f, 0} + dirs[i] * 0.45f;
            if (physics && physics->Raycast(origin, dirs[i], range, engine::LayerMask::Of(0), hit) &&
                !hit.rigidbody)
                reach = std::max(hit.distance + 0.45f, 0.0f);
            // Reaches are stored first because neighbouring triangles share a ray, which saves
            // casting it twice.
            rangeScratch_[static_cast<std::size_t>(i)] = reach;
        }
        for (int i = 0; i < kSegments; ++i) {
            const Vec3 a = apex + dirs[i] * rangeScratch_[static_cast<std::size_t>(i)];
            const Vec3 b = apex + dirs[i + 1] * rangeScratch_[static_cast<std::size_t>(i + 1)];
            for (const Vec3& p : {apex, a, b})
                batch.vertices.insert(batch.vertices.end(), {p.x, p.y, p.z, 0, 1, 0});
        }
    };
    for (const Source& source : sources_.cones) {
        if (source.kind == Kind::Guard) {
            auto* guard = static_cast<Enemy*>(source.component);
            // The cone follows the guard in its state colour; a dead guard sees nothing.
            if (!guard->GetGameObject().ActiveInHierarchy() || guard->_enemyDeath) continue;
            Vec3 apex = guard->GetTransform().Position() + Vec3{0, 0.04f, 0};
            Vec3 forward = guard->GetTransform().Forward();
            // The fallback when the guard has neither an active cone sprite nor a trigger: its
            // sight angle and a range of 6.
            float angle = guard->_enemySightAngle, range = 6;
            const auto* sprite =
                guard->_fovZone ? guard->_fovZone->GetComponent<engine::SpriteRenderer>() : nullptr;
            if (sprite && guard->_fovZone->ActiveInHierarchy()) {
                // Overwrites all four values, so the visible sprite outranks the trigger sphere.
                SpriteFan(*sprite, apex, forward, angle, range);
            } else if (guard->_enemyFOVTrigger) {
                const Vec3 scale = guard->_enemyFOVTrigger->GetTransform().LossyScale();
                // A sphere collider grows with the largest axis of its scale: radius 5 at scale
                // (1, 1, 2) reaches 10.
                range = guard->_enemyFOVTrigger->radius * std::max({scale.x, scale.y, scale.z});
            }
            fan(apex, forward, angle, range, GuardConeColor(*guard));
        } else if (source.kind == Kind::Sprite) {
            auto* sprite = static_cast<engine::SpriteRenderer*>(source.component);
            // Other world sprites are view cones too (cameras, the police car), in the colour
            // their owners set by state. A guard's is drawn with the guard.
            if (!sprite->IsActiveAndEnabled()) continue;
            const engine::Transform* parent = sprite->GetTransform().Parent();
            // This also keeps a dead guard's cone away: the guard branch skips it, and without
            // this test the sprite would bring it back.
            if (const Enemy* owner = parent ? parent->GetGameObject().GetComponent<Enemy>() : nullptr;
                owner && owner->_fovZone == &sprite->GetGameObject())
                continue;
            Vec3 apex, forward;
            float angle = 0, length = 0;
            SpriteFan(*sprite, apex, forward, angle, length);
            fan(apex, forward, angle, length, sprite->color);
        } else {
            auto* line = static_cast<engine::LineRenderer*>(source.component);
            // A line needs two points to make a segment.
            if (!line->IsActiveAndEnabled() || line->PositionCount() < 2) continue;
            FanBatch& batch = list_.NextFan();
            batch.lines = true;
            batch.color = line->startColor;
            const engine::Transform& t = line->GetTransform();
            const auto& points = line->Positions();
            // Each segment gets both its ends, so inner points are written twice: 4 points give 3
            // segments and 6 vertices.
            for (std::size_t i = 0; i + 1 < points.size(); ++i)
                for (const auto& p : {points[i], points[i + 1]}) {
                    const Vec3 w = line->useWorldSpace ? p : t.TransformPoint(p);
                    batch.vertices.insert(batch.vertices.end(), {w.x, w.y, w.z, 0, 1, 0});
                }
        }
    }
}

void WorldScene::CollectBlobs() {
    // Returns before NextFan, so a frame without patches gets no empty batch. Otherwise one batch
    // holds them all.
    if (blobs_.empty()) return;
    constexpr int kSegments = 14;
    FanBatch& batch = list_.NextFan();
    batch.color = {0, 0, 0, 0.32f};
    // The patch lies a little toward where the sun throws the shadow.
    const Vec3 d = list_.light.direction;
    // Shifts the patch as far as a point 0.4 up would throw its shadow. The built-in day light
    // moves it about 0.23 in x and 0.21 in z. The floor of 0.3 limits the shift under a low sun
    // and avoids dividing by zero for level light.
    const Vec3 away = Vec3{d.x, 0, d.z} * (0.4f / std::max(-d.y, 0.3f));
    for (const Blob& b : blobs_) {
        // Columns 0 and 2 of the root are its sideways and forward axes. Flattened and normalised,
        // they turn the patch with the figure without letting tilt or scale change its size.
        const Vec3 across = engine::Normalized({b.root[0].x, 0, b.root[0].z}) * b.halfWidth;
        const Vec3 along = engine::Normalized({b.root[2].x, 0, b.root[2].z}) * b.halfLength;
        const Vec3 centre = Vec3(b.root[3]) + away + Vec3{0, 0.03f, 0};
        for (int i = 0; i < kSegments; ++i) {
            const float a0 = 2 * engine::kPi * static_cast<float>(i) / kSegments;
            const float a1 = 2 * engine::kPi * static_cast<float>(i + 1) / kSegments;
            // The two half sizes span an ellipse, so a car's patch is longer than it is wide. The
            // last step ends at a full turn and closes the rim.
            const Vec3 p0 = centre + across * std::cos(a0) + along * std::sin(a0);
            const Vec3 p1 = centre + across * std::cos(a1) + along * std::sin(a1);
            for (const Vec3& p : {centre, p0, p1})
                batch.vertices.insert(batch.vertices.end(), {p.x, p.y, p.z, 0, 1, 0});
        }
    }
}

bool ProjectToWindow(const DrawList& list, const Vec3& world, float width, float height, float& x, float& y) {
    const glm::vec4 clip = list.projection * list.view * glm::vec4(world, 1);
    // Rejects points behind the camera or almost at it, where the division by w would flip or blow
    // up the result. x and y are then left untouched. A point off to the side still returns true,
    // with coordinates outside the window.
    if (clip.w <= 0.05f) return false;
    x = (clip.x / clip.w * 0.5f + 0.5f) * width;
    // Clip y points up and window y down, hence the flip. In a window 720 high, a clip.y / clip.w
    // of 0.5 lands at (1 - 0.75) * 720 = 180.
    y = (1 - (clip.y / clip.w * 0.5f + 0.5f)) * height;
    return true;
}

}  // namespace cellbreak::desktop
