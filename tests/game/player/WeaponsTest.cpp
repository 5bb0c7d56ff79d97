// Weapons: models, the pistol's fire cycle, pools, bullets and their impacts, health.

#include "PlayerFixture.h"

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "game/level/Gamemanager.h"
#include "game/player/Bullet.h"
#include "game/player/HandleShooting.h"
#include "game/player/InputHandler.h"
#include "game/player/PlayerHealthManager.h"
#include "game/player/PlayerWeaponManager.h"
#include "game/player/Pool.h"
#include "game/player/PoolInstanceManager.h"
#include "game/player/StateManager.h"

#include <string>

namespace playertest {
namespace {

using engine::Vec3;

// Tests on the full player rig, with helpers that read results from the audio log and the pools.
// Counting plays and active copies shows how often something happened, which a check of the final
// state alone would miss.
class Weapons : public PlayerFixture {
protected:
    void SetUp() override { BuildRig(); }
    int Plays(const std::string& source, const std::string& clip) {
        int n = 0;
        for (const auto& r : ctx().audio->Records()) n += r.source == source && r.clip == clip;
        return n;
    }
    // A copy is in use exactly while its object is active, so this is the number of copies out of
    // the pool.
    static int Active(const Pool& pool) {
        int n = 0;
        for (const auto& entry : pool._pools) n += entry._objectReference->ActiveSelf();
        return n;
    }
    // A pool of `count` bullets released after `seconds`.
    Pool& BulletPool(int count, float seconds) {
        engine::World& world = *ctx().world;
        // The pool makes its copies when it is enabled, which the build block puts off until
        // EndBuild. Prefab, count and time must be set before that.
        world.BeginBuild();
        auto& pool = world.CreateGameObject("Pool").AddComponent<Pool>();
        pool._poolObject = kBulletPrefab;
        pool._instancesToCreate = count;
        pool._reEnablingTime = seconds;
        world.EndBuild();
        return pool;
    }
    // Holds the fire request: the input handler, which clears it each step, is switched off.
    void HoldFire() {
        rig.weapons->stateSetup(WeaponType::Gun);
        rig.input->SetEnabled(false);
        rig.states->_shoot = true;
        rig.states->_lookHitPosition = {0, 1.2f, 20};
    }
};

TEST_F(Weapons, SwitchingFromBatToFistHidesTheBatAndBackShowsIt) {
    // Slot 0 of the arsenal holds the bat and slot 1 the pistol.
    engine::GameObject& bat = *rig.weapons->_playerArsnel[0];
    ASSERT_TRUE(bat.ActiveSelf());
    ASSERT_TRUE(rig.states->_batEquipped);
    rig.weapons->stateSetup(WeaponType::Fist);
    EXPECT_FALSE(bat.ActiveSelf());
    EXPECT_TRUE(rig.states->_fistEquipped);
    EXPECT_FALSE(rig.states->_batEquipped);
    rig.weapons->stateSetup(WeaponType::Bat);
    EXPECT_TRUE(bat.ActiveSelf());
    // Showing the pistol leaves the bat out too.
    rig.weapons->stateSetup(WeaponType::Gun);
    EXPECT_TRUE(rig.weapons->_playerArsnel[1]->ActiveSelf());
    EXPECT_TRUE(bat.ActiveSelf());
    EXPECT_TRUE(rig.states->_gunEquipped);
}

TEST_F(Weapons, HoldingFireShootsOncePerFirePeriod) {
    HoldFire();
    Run(1.0);
    // 0.15 s a shot counts down in whole 0.02 s steps: one shot every nine steps.
    EXPECT_EQ(rig.shooting->_currentBullts, 30 - 6);
    EXPECT_EQ(Plays("Shooting", "Player/Shot"), 6);
    // All six bullets are still out, because their pool takes them back only after about 2 s.
    EXPECT_EQ(Active(*PoolInstanceManager::GetPool(PoolType::Bullets)), 6);
    EXPECT_EQ(rig.shooting->_muzzleParticle->PlayCount(), 6);
}

TEST_F(Weapons, AnEmptyMagazineClicksOnceAndReloadsOneFirePeriodLater) {
    HoldFire();
    rig.shooting->_currentBullts = 0;
    Frames(2);  // the first fixed step runs in the second frame
    EXPECT_EQ(Plays("General", "Player/EmptyGun"), 1);
    EXPECT_TRUE(rig.shooting->_emptyGun);
    Run(0.12);
    // About 0.15 s have passed, which is not yet the whole number of steps that a fire period
    // takes.
    EXPECT_EQ(rig.shooting->_currentBullts, 0);
    EXPECT_EQ(Plays("General", "Player/Reload"), 0);
    Run(0.1);
    EXPECT_EQ(rig.shooting->_currentBullts, 30);
    EXPECT_EQ(Plays("General", "Player/Reload"), 1);
    // Fire was held throughout the wait, yet the click has not been repeated.
    EXPECT_EQ(Plays("General", "Player/EmptyGun"), 1);
    EXPECT_EQ(Plays("Shooting", "Player/Shot"), 0);
    // Shots resume a period after the reload, while the reload animation still plays.
    Run(0.2);
    EXPECT_EQ(Plays("Shooting", "Player/Shot"), 1);
    EXPECT_TRUE(rig.states->_reloading);
}

TEST_F(Weapons, ReleasingFireResetsTheCycle) {
    HoldFire();
    Run(0.1);
    rig.states->_shoot = false;
    Run(0.05);
    // The timer goes back to its resting value of -1 and keeps no rest of the running period, so
    // the next press starts a new cycle.
    EXPECT_FLOAT_EQ(rig.shooting->_timer, -1);
    EXPECT_FALSE(rig.animator->GetBool("Shoot"));
}

TEST_F(Weapons, AFourthShotFromAPoolOfThreeWithinTheReleaseTimeSpawnsNothing) {
    Pool& pool = BulletPool(3, 1.0f);
    HoldFire();
    rig.shooting->_bulletsPool = &pool;
    // Ten steps in 0.2 s at one shot every other step make five shots. The first three take all
    // the copies, and the last two find none.
    rig.shooting->_fireRate = 0.01f;  // a shot every other step
    Run(0.2);
    EXPECT_EQ(rig.shooting->_currentBullts, 30 - 5);  // the magazine still counts them
    EXPECT_EQ(Active(pool), 3);
    // An index of -1 means that no copy is free.
    EXPECT_EQ(pool.getAvailableObjectIndex(), -1);
}

TEST_F(Weapons, PooledCopiesComeBackOldestFirstAtTheOrigin) {
    Pool& pool = BulletPool(3, 0.5f);
    pool.firePoolObject({1, 1, 0}, {1, 1, 10});
    Run(0.2);
    pool.firePoolObject({2, 1, 0}, {2, 1, 10});
    // The first copy is due back at 0.5 s and the second at 0.2 + 0.5 = 0.7 s. It is now 0.55 s,
    // so exactly one of them has returned.
    Run(0.35);  // the first is back, the second still out
    EXPECT_FALSE(pool._pools[0]._objectReference->ActiveSelf());
    EXPECT_EQ(pool._pools[0]._objectReference->GetTransform().Position(), (Vec3{0, 0, 0}));
    EXPECT_TRUE(pool._pools[1]._objectReference->ActiveSelf());
    // Copy 2 has not been used and is free as well, but the lowest free index is the one given
    // out.
    EXPECT_EQ(pool.getAvailableObjectIndex(), 0);
    Run(0.3);
    EXPECT_EQ(Active(pool), 0);
}

TEST_F(Weapons, EveryEnableAddsABatch) {
    Pool& pool = BulletPool(3, 1.0f);
    pool.GetGameObject().SetActive(false);
    pool.GetGameObject().SetActive(true);
    // Enabling the pool again makes a new batch of 3 and keeps the old one, so a pool that is
    // switched off and on keeps growing.
    EXPECT_EQ(pool._pools.size(), 6u);
}

TEST_F(Weapons, BulletsShowTheImpactOfTheSurfaceTheyHit) {
    struct Case {
        const char* tag;
        int metal, wood;
    };
    // Ground shares the wood impact, and a surface without a known tag shows none, though it still
    // stops the bullet.
    const Case cases[] = {{"Metal", 1, 0}, {"Wood", 0, 1}, {"Ground", 0, 1}, {"Untagged", 0, 0}};
    Pool& metal = *PoolInstanceManager::GetPool(PoolType::MetalImpact);
    Pool& wood = *PoolInstanceManager::GetPool(PoolType::WoodImpact);
    Pool& bullets = *PoolInstanceManager::GetPool(PoolType::Bullets);
    for (const Case& c : cases) {
        engine::GameObject& wall = Box({0, 1, 5}, {4, 4, 0.2f}, c.tag);
        // At 60 units a second the bullet needs about 0.08 s to reach the wall, so after 0.2 s it
        // has hit and the impact is still showing.
        bullets.firePoolObject({0, 1, 0}, {0, 1, 10});
        Run(0.2);
        EXPECT_EQ(Active(metal), c.metal) << c.tag;
        EXPECT_EQ(Active(wood), c.wood) << c.tag;
        EXPECT_EQ(Active(bullets), 0) << c.tag << ": the bullet leaves play at the hit";
        for (Pool* pool : {&metal, &wood})
            for (const auto& entry : pool->_pools)
                if (entry._objectReference->ActiveSelf()) {
                    const engine::Transform& t = entry._objectReference->GetTransform();
                    // The wall is 0.2 thick around z = 5, so its near face is at 4.9, and the
                    // impact must sit on that face.
                    EXPECT_NEAR(t.Position().z, 4.9f, 1e-3f) << c.tag;
                    EXPECT_GT(engine::Dot(t.Forward(), {0, 0, -1}), 0.999f) << c.tag << ": along the normal";
                }
        // The wall goes at once, so that the next case's bullet meets only its own wall.
        ctx().world->DestroyImmediate(&wall);
        Run(1.0);  // every copy released
    }
}

TEST_F(Weapons, AnImpactPlaysItsEffectAndOneOfItsSounds) {
    Box({0, 1, 5}, {4, 4, 0.2f}, "Metal");
    PoolInstanceManager::GetPool(PoolType::Bullets)->firePoolObject({0, 1, 0}, {0, 1, 10});
    Run(0.2);
    Pool& metal = *PoolInstanceManager::GetPool(PoolType::MetalImpact);
    EXPECT_EQ(metal._pools[0]._objectReference->GetComponent<engine::ParticleSystem>()->PlayCount(), 1);
    // Either of the two sounds may be picked, so only their sum is fixed. The source name is that
    // of the impact prefab, so the copy itself plays the sound.
    EXPECT_EQ(Plays(kMetalImpactPrefab, "Impact/Metal1") + Plays(kMetalImpactPrefab, "Impact/Metal2"), 1);
}

TEST_F(Weapons, ABulletThatHitsNothingFliesOnUntilReleased) {
    Pool& bullets = *PoolInstanceManager::GetPool(PoolType::Bullets);
    bullets.firePoolObject({0, 1, 0}, {0, 1, 10});
    Run(1.0);
    engine::GameObject& bullet = *bullets._pools[0]._objectReference;
    EXPECT_TRUE(bullet.ActiveSelf());
    // One second of flight at 60 units a second. The margin of 2 covers about two frames.
    EXPECT_NEAR(bullet.GetTransform().Position().z, 60 * 1.0f, 2.0f);
    // The line's end stays at -0.8 while the bullet is near z = 60, so it is given in the bullet's
    // own space and forms a short tail behind it.
    EXPECT_EQ(bullet.GetComponent<engine::LineRenderer>()->GetPosition(1), (Vec3{0, 0, -0.8f}));
    Run(1.1);
    EXPECT_FALSE(bullet.ActiveSelf());
}

// Adds what a blow reports to: a level manager that records the loss and a bar that shows the
// health left.
class Health : public Weapons {
protected:
    void SetUp() override {
        // The base SetUp must run first, because it builds the rig whose health component is given
        // the bar below.
        Weapons::SetUp();
        manager = &StandInManager();
        bar = &ctx().world->CreateGameObject("HealthBar").AddComponent<engine::Image>();
        rig.health->_playerHealth = bar;
    }
    Gamemanager* manager = nullptr;
    engine::Image* bar = nullptr;
};

TEST_F(Health, BlowsLowerTheBarAndDamageEqualToWhatIsLeftLosesTheLevel) {
    rig.health->OnApplyDemage(60);
    EXPECT_FLOAT_EQ(bar->FillAmount(), 0.4f);
    EXPECT_FALSE(manager->_gameDecision);
    // 100 - 60 leaves 40, so this blow equals the rest exactly. Reaching zero already counts as
    // the loss; health need not drop below it.
    rig.health->OnApplyDemage(40);
    EXPECT_FLOAT_EQ(rig.health->_currentHealth, 0);
    EXPECT_FLOAT_EQ(bar->FillAmount(), 0);
    EXPECT_TRUE(manager->_gameDecision);
}

TEST_F(Health, EveryBlowPlaysAnEffectAndAHitSoundAlsoAfterTheLoss) {
    // Health goes from 100 to 50, then 0, and stays at 0 on the third blow, which still has to
    // play its effect and sound.
    for (int i = 0; i < 3; ++i) rig.health->OnApplyDemage(50);
    Frames(1);
    EXPECT_EQ(Plays("General", "Player/Hit1") + Plays("General", "Player/Hit2"), 3);
    int effects = 0;
    // Each blow may pick a different effect, so the plays are summed over all of them.
    for (const engine::ParticleSystem* e : rig.health->_demageEffects) effects += e->PlayCount();
    EXPECT_EQ(effects, 3);
    EXPECT_FLOAT_EQ(rig.health->_currentHealth, 0);
}

}  // namespace
}  // namespace playertest
