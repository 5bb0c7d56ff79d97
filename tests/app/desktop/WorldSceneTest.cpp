// The 3D draw list, filled from a small world without a window: surfaces by name, guards as
// figures instead of their capsules, cones stopped by walls, state markers and the light.

#include "app/desktop/WorldScene.h"

#include "content/levels/LevelCatalog.h"
#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshShape.h"
#include "game/level/SavedProgress.h"
#include "game/security/Enemy.h"
#include "game/security/SecurityPrefabs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace cellbreak::desktop {
namespace {

using engine::Vec3;

// Builds a small world by hand, has WorldScene turn it into a draw list and reads that list back,
// so no window or GPU is involved. The constructor places a camera, three named solids and an idle
// guard at the origin, then runs two frames. A test changes the world, the preferences or the
// guard's fields and calls Collect again, mostly with no frame in between, so what it checks is
// what Collect itself reads. Parts are recognised by the position of their centre, which ties many
// expectations to the coordinates given in the constructor.
class WorldSceneTest : public ::testing::Test {
protected:
    WorldSceneTest() {
        RegisterLevelPrerequisites(ctx);
        auto& cam = ctx.world->CreateGameObject("MainCamera");
        cam.SetTag(engine::Camera::kMainCameraTag);
        cam.GetTransform().SetPosition({0, 6, -8});
        cam.GetTransform().LookAt(Vec3{0, 0, 2});
        cam.AddComponent<engine::Camera>();
        // The centre lies at -0.5 with a height of 1, so the top of the floor is at y = 0, the
        // height the guard and the shade patches are measured from.
        Solid("Floor 1", {0, -0.5f, 0}, {30, 1, 30});
        // A narrow wall in the middle of the guard's view, 2 m in front of it.
        Solid("Wall 1", {0, 1.5f, 2}, {1, 3, 0.4f});
        Solid("Crate 1", {6, 0.5f, 6}, {1, 1, 1});
        guard = &BuildGuard(ctx, nullptr);
        // Set before the first frames run, so the guard is idle from the start and stays at the
        // origin, where the distance checks expect it.
        guard->_enemyMovementType = EnemyMovement::Idle;
        engine.RunFrames(2);
    }
    // This body runs before any member is destroyed, so the world is emptied while the engine and
    // the scene still exist.
    ~WorldSceneTest() override { ctx.world->Clear(); }

    // The collider and the drawn shape get the same size, so what stops a guard's sight matches
    // what is drawn. The name matters too, as the surface is chosen from it.
    void Solid(const char* name, const Vec3& at, const Vec3& size) {
        auto& g = ctx.world->CreateGameObject(name);
        g.GetTransform().SetPosition(at);
        g.AddComponent<engine::BoxCollider>().size = size;
        auto& shape = g.AddComponent<engine::MeshShape>();
        shape.size = size;
        shape.color = {0.5f, 0.5f, 0.5f, 1};
    }
    // The aspect ratio is that of the 1280 x 720 window used for projecting markers. The list
    // belongs to the scene and may be refilled by the next call, so a value to be compared across
    // calls has to be copied, as the light test does.
    const DrawList& Collect() {
        scene.Collect(ctx, 16.0f / 9.0f);
        return scene.List();
    }
    // Solid parts whose centre lies within `radius` of a point.
    int PartsNear(const DrawList& list, const Vec3& at, float radius) {
        // Column 3 of the model matrix is the part's translation, that is its centre in the world.
        return static_cast<int>(std::count_if(list.solids.begin(), list.solids.end(), [&](const DrawPart& p) {
            return glm::length(Vec3(p.model[3]) - at) < radius;
        }));
    }

    engine::Engine engine;
    // Bound to the engine declared just above it, so the order of these two members must stay.
    engine::Context& ctx = engine.Ctx();
    Enemy* guard = nullptr;
    WorldScene scene;
};

TEST_F(WorldSceneTest, LevelSolidsGetTheSurfaceTheirNamesCallForAndTheGuardIsAFigure) {
    const DrawList& list = Collect();
    // Stops here without a camera, since the order check at the end measures from list.eye.
    ASSERT_TRUE(list.hasCamera);
    // The fallback is a surface that none of the three expectations asks for, so a solid missing
    // from the list fails instead of passing by chance.
    auto surfaceAt = [&](const Vec3& at) {
        for (const DrawPart& p : list.solids)
            if (glm::length(Vec3(p.model[3]) - at) < 0.01f) return p.surface;
        return Surface::Glow;
    };
    // All three solids have the same grey colour, so the colour cannot be what tells tiles, brick
    // and wood apart.
    EXPECT_EQ(surfaceAt({0, -0.5f, 0}), Surface::Tiles);
    EXPECT_EQ(surfaceAt({0, 1.5f, 2}), Surface::Brick);
    EXPECT_EQ(surfaceAt({6, 0.5f, 6}), Surface::Wood);
    // The guard: a figure of many parts around its position, none of them its capsule (a
    // cylinder 1.8 m tall at the capsule's centre).
    EXPECT_GE(PartsNear(list, {0, 1, 0}, 1.2f), 15);
    // Column 1 is the scaled y axis, so its length is the part's height. A capsule of 1.8 m
    // exceeds the limit of 1.5, while shorter cylinders may be limbs and are let through.
    for (const DrawPart& p : list.solids)
        EXPECT_FALSE(p.mesh == Mesh::Cylinder && glm::length(Vec3(p.model[1])) > 1.5f)
            << "a capsule is drawn";
    // Nearest first, for the depth test.
    for (std::size_t i = 1; i < list.solids.size(); ++i)
        EXPECT_LE(glm::length(Vec3(list.solids[i - 1].model[3]) - list.eye),
                  glm::length(Vec3(list.solids[i].model[3]) - list.eye) + 1e-3f);
}

TEST_F(WorldSceneTest, TheListFollowsObjectsMadeDestroyedAndCarriedBetweenFrames) {
    // What the list is made from is found again when the world changes: a crate made after the
    // first list, a crate destroyed, and a crate picked up by the guard (then drawn with it, not
    // as a level solid).
    const Vec3 made{-6, 0.5f, 6}, carried{6, 0.5f, 6};
    // This first Collect matters: it gives the scene something to remember, so the next one shows
    // whether the new crate is noticed.
    EXPECT_EQ(PartsNear(Collect(), made, 0.01f), 0);
    Solid("Crate 2", made, {1, 1, 1});
    EXPECT_EQ(PartsNear(Collect(), made, 0.01f), 1);
    ctx.world->Destroy(ctx.world->Find("Crate 2"));
    // A frame is run after Destroy and before the next list, so the removal has taken effect by
    // then.
    engine.RunFrames(1);
    EXPECT_EQ(PartsNear(Collect(), made, 0.01f), 0);
    // The other crate must survive the rebuild.
    EXPECT_EQ(PartsNear(Collect(), carried, 0.01f), 1);
    // A new parent neither makes nor destroys an object, and no frame follows, so the change of
    // parent alone has to be noticed.
    ctx.world->Find("Crate 1")->GetTransform().SetParent(&guard->GetTransform());
    EXPECT_EQ(PartsNear(Collect(), carried, 0.01f), 0);
    ctx.world->Find("Crate 1")->GetTransform().SetParent(nullptr);
    EXPECT_EQ(PartsNear(Collect(), carried, 0.01f), 1);
}

TEST_F(WorldSceneTest, FiguresAreMarkedAsMovingAndTheLevelsSolidsAreNot) {
    // The renderer keeps the level's solids in its shadow map and redraws only what moves: a
    // figure part left unmarked would leave its shadow behind.
    const DrawList& list = Collect();
    int moving = 0;
    for (const DrawPart& p : list.solids) {
        const Vec3 at{p.model[3]};
        // The solids are told from figure parts by their centres, within 1 cm. A solid added to
        // the constructor must be added here as well, or it is taken for a figure part.
        const bool levelSolid = glm::length(at - Vec3{0, -0.5f, 0}) < 0.01f ||
                                glm::length(at - Vec3{0, 1.5f, 2}) < 0.01f ||
                                glm::length(at - Vec3{6, 0.5f, 6}) < 0.01f;
        if (levelSolid) {
            EXPECT_FALSE(p.moves) << "a level solid at " << at.x << ", " << at.y << ", " << at.z;
        } else {
            EXPECT_TRUE(p.moves) << "a figure part at " << at.x << ", " << at.y << ", " << at.z;
            ++moving;
        }
    }
    // Without this count the loop would also pass on a list that holds no guard.
    EXPECT_GE(moving, 15) << "the guard's parts";
}

TEST_F(WorldSceneTest, BelowQualityFourAFigureStandsOnAPatchOfShadeInsteadOfCastingIntoTheMap) {
    // The patches: dark fans whose points lie on the ground.
    auto patchesAround = [](const DrawList& list, const Vec3& at) {
        int near = 0;
        // Only the first fanCount batches are read; the container's own size is not relied on.
        for (int i = 0; i < list.fanCount; ++i) {
            const FanBatch& fan = list.fans[static_cast<std::size_t>(i)];
            // Skips line batches and anything that is not almost black, such as a coloured cone.
            // Alpha is left out of the sum.
            if (fan.lines || fan.color.r + fan.color.g + fan.color.b > 0.01f) continue;
            // A vertex takes six floats, of which the first three are its position.
            for (std::size_t v = 0; v + 2 < fan.vertices.size(); v += 6) {
                EXPECT_NEAR(fan.vertices[v + 1], 0.03f, 1e-3f) << "on the ground";
                // The height is dropped before measuring, so the 1.2 m are counted along the
                // ground from the guard's feet.
                if (glm::length(Vec3{fan.vertices[v], 0, fan.vertices[v + 2]} - at) < 1.2f) ++near;
            }
        }
        return near;
    };
    const Vec3 feet{guard->GetTransform().Position().x, 0, guard->GetTransform().Position().z};
    // Level 4 comes last, so patches left over from the lists of levels 3 and 2 would show up as a
    // failure.
    for (const auto& [quality, figureShadows] :
         {std::pair{3, false}, std::pair{2, false}, std::pair{4, true}}) {
        ctx.app->SetQualityLevel(quality);
        const DrawList& list = Collect();
        EXPECT_EQ(list.light.figureShadows, figureShadows) << "quality " << quality;
        // With patches, at least 14 * 3 = 42 of their vertices must lie around the feet; with
        // shadows cast into the map there must be none, or the figure would be shaded twice.
        if (figureShadows)
            EXPECT_EQ(patchesAround(list, feet), 0) << "quality " << quality;
        else
            EXPECT_GE(patchesAround(list, feet), 14 * 3) << "quality " << quality;
    }
    // A patch does not stand in for the map at every low level: at 0 both are off.
    ctx.app->SetQualityLevel(0);
    EXPECT_EQ(patchesAround(Collect(), feet), 0) << "no shadows at all";
}

TEST_F(WorldSceneTest, AGuardsConeStopsAtTheWallInFrontAndReachesItsRangeBesideIt) {
    const DrawList& list = Collect();
    ASSERT_GE(list.fanCount, 1);
    // Relies on the guard's cone being the first batch, ahead of any shade patch.
    const FanBatch& fan = list.fans[0];
    ASSERT_FALSE(fan.lines);
    float ahead = 0, aside = 0;
    for (std::size_t i = 0; i + 2 < fan.vertices.size(); i += 6) {
        const Vec3 p{fan.vertices[i], fan.vertices[i + 1], fan.vertices[i + 2]};
        const Vec3 flat{p.x, 0, p.z};
        // The guard stands at the origin, so the length of the flattened point is its distance
        // from the guard.
        const float distance = glm::length(flat);
        // The wall is 1 m wide about x = 0, so this strip holds the points straight in front of
        // it.
        if (std::abs(p.x) < 0.5f && p.z > 0) ahead = std::max(ahead, distance);
        // A ray stopped by the wall ends at |x| of 0.5 at most, so a point beyond 1.2 belongs to a
        // ray that went past.
        if (std::abs(p.x) > 1.2f) aside = std::max(aside, distance);
    }
    EXPECT_GT(ahead, 1.5f);
    // The wall's near face is at z = 2 - 0.2 = 1.8, and a ray to its edge is about 1.87 long, so
    // the cut lies between the two bounds.
    EXPECT_LT(ahead, 2.1f) << "the wall 2 m ahead cuts the cone";
    EXPECT_GT(aside, 4.5f) << "past the wall's ends the cone keeps its range";
}

TEST_F(WorldSceneTest, AMarkerOverTheGuardShowsWhatItHasNoticed) {
    struct Case {
        bool inCone, alerted, inSight, dead;
        GuardMark mark;
    };
    // Each of the first four cases switches on one more flag, and the strongest one decides the
    // mark. The last repeats the chasing case with the guard dead, which must outweigh the rest.
    for (const Case& c :
         {Case{false, false, false, false, GuardMark::None},
          Case{true, false, false, false, GuardMark::Suspicious},
          Case{true, true, false, false, GuardMark::Alerted},
          Case{true, true, true, false, GuardMark::Chasing}, Case{true, true, true, true, GuardMark::None}}) {
        // All four flags are written in each round, so none is inherited from the case before. No
        // frame runs before Collect, so the guard's own update cannot overwrite them.
        guard->_isplayinFOV = c.inCone;
        guard->_localAlertStatus = c.alerted;
        guard->_playerInSight = c.inSight;
        guard->_enemyDeath = c.dead;
        const DrawList& list = Collect();
        // No mark means no entry at all, not an entry holding None.
        if (c.mark == GuardMark::None) {
            EXPECT_TRUE(list.markers.empty());
            continue;
        }
        ASSERT_EQ(list.markers.size(), 1u);
        EXPECT_EQ(list.markers[0].mark, c.mark);
        EXPECT_GT(list.markers[0].position.y, 2.0f) << "above the head";
        float x = 0, y = 0;
        EXPECT_TRUE(ProjectToWindow(list, list.markers[0].position, 1280, 720, x, y));
        // Camera and guard both have x = 0, so the marker falls on the middle column, 1280 / 2 =
        // 640. The row is not checked.
        EXPECT_NEAR(x, 640, 5) << "the guard stands where the camera looks";
    }
}

TEST_F(WorldSceneTest, TheSavedTimeOfDayTheQualityLevelAndTheAlarmSetTheLight) {
    ctx.app->SetQualityLevel(3);
    // Copied, because it is compared with the night's light after further Collect calls.
    const SceneLight day = Collect().light;
    EXPECT_FALSE(day.night);
    EXPECT_EQ(day.shadowSize, 1024);
    EXPECT_TRUE(day.skyGradient);
    EXPECT_GT(day.fogDensity, 0);
    EXPECT_TRUE(Collect().sky) << "a level is drawn under the sky";

    // The preference is not set back, so the quality levels below are all checked at night.
    ctx.prefs->SetInt(SavedProgress::kDay, 1);  // NIGHT on the menu
    const SceneLight night = Collect().light;
    EXPECT_TRUE(night.night);
    // The sum of the three sun components must fall below half of the day's.
    EXPECT_LT(night.sun.x + night.sun.y + night.sun.z, 0.5f * (day.sun.x + day.sun.y + day.sun.z));
    EXPECT_LT(night.skyTop.z, day.skyTop.z);

    ctx.app->SetQualityLevel(0);
    const SceneLight lowest = Collect().light;
    EXPECT_EQ(lowest.shadowSize, 0);
    EXPECT_EQ(lowest.fogDensity, 0);
    EXPECT_FALSE(lowest.surfaceDetail);
    EXPECT_FALSE(lowest.skyGradient);
    ctx.app->SetQualityLevel(1);
    const SceneLight low = Collect().light;
    EXPECT_TRUE(low.surfaceDetail);
    EXPECT_GT(low.fogDensity, 0);
    EXPECT_EQ(low.shadowSize, 0);
    EXPECT_FALSE(low.skyGradient) << "the sky is the clear's one colour";
    ctx.app->SetQualityLevel(5);
    const SceneLight highest = Collect().light;
    EXPECT_EQ(highest.shadowSize, 2048);
    EXPECT_TRUE(highest.softShadows);
    EXPECT_TRUE(highest.filteredShadows);
    ctx.app->SetQualityLevel(3);
    EXPECT_FALSE(Collect().light.filteredShadows) << "the desktop's default takes one plain lookup";

    // Checked before the light exists, so the value found below must come from that light.
    EXPECT_EQ(Collect().light.alarm, 0);
    auto& alarm = ctx.world->CreateGameObject("PrisonLight").AddComponent<engine::Light>();
    alarm.color = {1, 0.1f, 0.1f, 1};
    alarm.intensity = 3;
    // No frame has run since the light was added, so Collect has to find it by itself.
    EXPECT_GT(Collect().light.alarm, 0.8f) << "the alarm at full pulse washes the view red";
}

}  // namespace
}  // namespace cellbreak::desktop
