#pragma once
// What the player of a level can see, gathered once a frame for the bot: the layout (floors,
// walls, doors and whether they are open), each guard's body, facing, view cone and room, the
// cameras' cones and where they sweep, the police car's cone, the on-screen controls and the
// heads-up display. It reads the scene the way a player's eyes would and never changes it.

#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace engine {
class Context;
class GameObject;
class Transform;
class BoxCollider;
}  // namespace engine

class Enemy;

namespace cellbreak::autoplay {

// An upright box seen from above: a centre, half extents and a heading (degrees about y).
struct Footprint {
    engine::Vec3 center{0, 0, 0};
    float halfX = 0, halfZ = 0;
    float yaw = 0;
    // Whether (x, z) lies inside, grown by `margin` on every side.
    bool Contains(float x, float z, float margin = 0) const;
};

// The footprint of a box collider as it stands in the world now.
Footprint FootprintOf(const engine::BoxCollider& box);

struct GuardView {
    std::string name;
    const Enemy* enemy = nullptr;
    engine::Vec3 position{0, 0, 0};
    engine::Vec3 forward{0, 0, 1};
    engine::Vec3 velocity{0, 0, 0};  // from the last frames' positions
    float halfSightDegrees = 55;     // half the width of the drawn view cone
    bool alive = true;               // standing, its cone shown
    bool patrolling = false;
    std::vector<engine::Vec3> route;  // the patrol points it walks between
    std::vector<Footprint> rooms;     // the zones it watches
    bool running = false;             // moving at a run: it is after the player
    double lastRunning = -100;        // game time it was last seen running
    double standingSince = -1;        // game time it stopped walking, -1 while it walks
};

struct CameraView {
    engine::Vec3 headPosition{0, 0, 0};
    float baseYaw = 0;                 // heading of the mount
    float sweepFrom = 0, sweepTo = 0;  // sweep angles about the mount (degrees)
    engine::Vec3 coneOffset{0, 0, 0};  // the cone's centre in the head's frame
    float halfX = 0, halfZ = 0;
    Footprint now;
    float sweepNow = 0;    // where the sweep is, about the mount
    float sweepRate = 0;   // degrees a second, from the last frames
    bool alerted = false;  // the cone shows the alert colour
    bool losesLevel = false;
    // The sweep as watched: its angle on a 20 Hz grid of game time over the last seconds, the
    // times it last turned back at each end and the period found from them (0 until seen).
    static constexpr int kSeenSlots = 256;
    static constexpr double kSeenRate = 20;
    std::vector<float> seen = std::vector<float>(kSeenSlots, 0.0f);
    long long seenFirst = -1, seenLast = -1;  // grid slots written, oldest and newest
    double turnedAt[2] = {-1, -1};            // at the low end, at the high end
    int lastDirection = 0;
    double period = 0;
    double seenNow = 0;
    // The cone's footprint with the head turned to `sweepYaw` about the mount.
    Footprint At(float sweepYaw) const;
    // Where the sweep will be `seconds` from now: one period back in what was watched once
    // the period is known, else the present rate folded back at the ends.
    float SweepIn(float seconds) const;
    // Whether the cone, from now to `seconds` ahead, covers (x, z) grown by `margin`.
    bool CoversWithin(float x, float z, float seconds, float margin) const;
    void Watch(double time, float sweep);
};

struct CarView {
    engine::Vec3 position{0, 0, 0};
    engine::Vec3 forward{0, 0, 1};
    Footprint cone;
    Footprint body;
    bool stopped = false;  // it has reacted: its cone shows the alert colour
    std::vector<engine::Vec3> route;
};

struct DoorView {
    std::string name;
    engine::Vec3 zone{0, 0, 0};  // centre of the lock zone in front of the leaf
    Footprint zoneBox;
    Footprint leaf;
    bool armed = false;  // its lock zone is live: walking in opens the lock screen
    bool open = false;   // the leaf has slid up
};

struct LevelView {
    // Static layout, taken once.
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    std::vector<Footprint> walls;
    // Live state.
    std::vector<GuardView> guards;
    std::vector<CameraView> cameras;
    std::vector<CarView> cars;
    std::vector<DoorView> doors;
    double time = 0;  // game time of this view
    engine::Vec3 player{0, 0, 0};
    engine::Vec3 playerForward{0, 0, 1};
    float health = 1;  // the health bar's fill
    float noise = 0;   // the noise meter's fill
    bool crouched = false;
    bool takeDownShown = false;
    bool alarm = false;     // the siren sounds
    std::string killCount;  // the heads-up "k/n"
    std::string countdown;
};

// Reads the level under `levelRoot`; `previous` (may be empty) gives the guards' motion.
class LevelEyes {
public:
    LevelEyes(engine::Context& ctx, engine::GameObject& levelRoot);
    // The view of this frame; `time` is the game's scaled time.
    const LevelView& Look(double time);
    const LevelView& View() const { return view_; }

private:
    void ReadLayout();
    void ReadGuards(double time);
    void ReadWatchers(double time, double dt);
    void ReadDoors();
    void ReadPlayer();

    engine::Context& ctx_;
    engine::GameObject& root_;
    LevelView view_;
    double lastTime_ = -1;
};

// Whether the line between two points at hip height is clear of walls and closed doors.
bool ClearSight(engine::Context& ctx, const engine::Vec3& from, const engine::Vec3& to);

}  // namespace cellbreak::autoplay
