#pragma once
// The bot's map of a level: a grid over the floor, what blocks a walker, and where a player
// would be seen now or soon (a guard's view cone inside its room with a clear line of sight, a
// camera's cone and its sweep, the police car's cone and the road ahead of it). Paths are found
// with A*: cells seen now are closed, cells that may be seen soon cost extra, so the route a
// good player takes is the one that waits least in the open.

#include "app/autoplay/LevelView.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {
class Context;
}

namespace cellbreak::autoplay {

class StealthPlanner {
public:
    static constexpr float kCell = 0.4f;

    StealthPlanner(engine::Context& ctx, const LevelView& view);

    // Forgets the danger worked out for the last view; call once the view has changed.
    void Refresh();
    // Whether paths may cross an armed lock zone (walking in opens its lock screen).
    void AllowLockZones(bool allowed) { allowLockZones_ = allowed; }
    // Whether a camera's sighting loses the level: a bold path never crosses such a cone.
    void SetAlarmLoses(bool loses) { alarmLoses_ = loses; }

    // Grid.
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool CellOf(const engine::Vec3& p, int& cx, int& cz) const;
    engine::Vec3 Center(int cx, int cz) const;
    bool Walkable(int cx, int cz) const;

    // Danger: 2 = seen now, 1 = may be seen within a moment, 0 = hidden.
    int DangerAt(float x, float z) const;
    int CellDanger(int cx, int cz);

    // A path of world points from `from` to the cell nearest `to` that can be reached without
    // crossing a cell seen now; the last point may fall short of `to`. `reached` says whether
    // it gets there. A `bold` search may cross cells seen now, at a high cost: the way of a
    // player who has waited long enough and will fight whoever sees him.
    std::vector<engine::Vec3> FindPath(const engine::Vec3& from, const engine::Vec3& to, bool& reached,
                                       bool bold = false, int maxExpansions = 8000);
    // The cost of the last path found: its length in cells, weighted by the danger it crosses.
    float LastCost() const { return lastCost_; }
    // Whether a noise above what guards hear would be heard at (x, z): inside the room of a
    // guard still standing and not yet after the player, or within `margin` of it.
    bool QuietNeeded(float x, float z, float margin) const;
    // The nearest walkable point not seen now or soon, searched outward from `from`.
    bool NearestHiding(const engine::Vec3& from, engine::Vec3& out, int maxRadiusCells = 20);

    // The nearest walkable point, searched outward from `from`, that `good` accepts.
    bool NearestWhere(const engine::Vec3& from, const std::function<bool(const engine::Vec3&)>& good,
                      engine::Vec3& out, int maxRadiusCells = 20);

private:
    // The nearest cell `accept` takes, searched outward from `from`; `out` is its centre.
    bool NearestCell(const engine::Vec3& from, const std::function<bool(int, int)>& accept, engine::Vec3& out,
                     int maxRadiusCells);
    int GuardDanger(float x, float z) const;
    int WatcherDanger(float x, float z) const;
    // Whether a guard's eye at `eye` sees any of a body standing at (x, z).
    bool SeesBody(const engine::Vec3& eye, float x, float z) const;
    bool SeenByLosingCamera(const engine::Vec3& p) const;
    void MarkBlocked();

    engine::Context& ctx_;
    const LevelView& view_;
    bool allowLockZones_ = false;
    bool alarmLoses_ = false;
    float lastCost_ = 0;
    float originX_ = 0, originZ_ = 0;
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> blocked_;
    std::vector<std::int8_t> danger_;  // -1: not worked out for this view
    // A* work arrays, kept between searches.
    std::vector<float> cost_;
    std::vector<int> parent_;
    std::vector<std::uint32_t> stamp_;
    std::uint32_t search_ = 0;
};

}  // namespace cellbreak::autoplay
