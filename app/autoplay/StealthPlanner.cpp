/*
 * Lays a grid over the level and answers two questions for each cell: can a body stand there, and
 * would it be seen there now or soon. Walls are marked once at construction, while doors, guards,
 * cameras and cars are read from the referenced view on demand. Cell danger is worked out when
 * first asked for and kept until Refresh, so Refresh has to follow each change of the view.
 * FindPath and the outward searches share that cache and one set of stamped work arrays, which
 * saves clearing them between searches.
 */
#include "app/autoplay/StealthPlanner.h"

#include <algorithm>
#include <cmath>
#include <queue>

namespace cellbreak::autoplay {

namespace {

constexpr float kDegrees = 57.29578f;
// How far a body keeps from walls: the player's capsule and a little room to turn.
constexpr float kBodyMargin = 0.4f;
// A patrol stands about two seconds at a point; after this long it may turn at any moment.
constexpr double kTurnsAfter = 1.0;
// Half the width of the player's body, as a guard sees it.
constexpr float kBodyRadius = 0.15f;
// A guard's view is checked out to this distance; its room bounds it first in most levels.
constexpr float kSightRange = 16.0f;
// Extra degrees around a guard's cone: it turns while the bot walks.
constexpr float kConeMargin = 5.0f;

// Whether (x, z) lies in the cone the guard would have if it faced `forward`, a unit vector along
// the floor. A point at the guard's own position counts as seen, which also avoids dividing by
// zero. The clamp keeps rounding from handing acos a value beyond 1.
bool InCone(const GuardView& g, const engine::Vec3& forward, float x, float z, float extraDegrees) {
    const float dx = x - g.position.x, dz = z - g.position.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    if (d < 1e-3f || d > kSightRange) return d < 1e-3f;
    const float c = (forward.x * dx + forward.z * dz) / d;
    return std::acos(std::clamp(c, -1.0f, 1.0f)) * kDegrees <= g.halfSightDegrees + extraDegrees;
}

// Whether a guard turning from its facing to `towards` looks at (x, z) on the way round.
bool TurnSees(const GuardView& g, const engine::Vec3& towards, float x, float z) {
    const float from = std::atan2(g.forward.x, g.forward.z) * kDegrees;
    // The loops below wrap the difference into (-180, 180]: from 170 to -170 gives -340, which
    // becomes 20, the shorter way.
    float turn = std::atan2(towards.x, towards.z) * kDegrees - from;
    while (turn > 180) turn -= 360;
    while (turn <= -180) turn += 360;
    // It turns the shorter way round; only a turn too near a half turn to tell may go either way.
    const bool eitherWay = std::abs(turn) > 178;
    // Tries seven headings from the present one to the new one, so a 90 degree turn is checked
    // every 15 degrees. The second heading of each pair goes the long way round and is reached
    // only when either way is possible.
    for (int s = 0; s <= 6; ++s) {
        const float step = static_cast<float>(s) / 6.0f;
        for (const float heading :
             {from + turn * step, from - (360 - std::abs(turn)) * step * (turn < 0 ? -1.0f : 1.0f)}) {
            const float r = heading / kDegrees;
            if (InCone(g, {std::sin(r), 0, std::cos(r)}, x, z, kConeMargin)) return true;
            if (!eitherWay) break;
        }
    }
    return false;
}

// A guard without rooms matches nothing, so GuardDanger then counts it only at touching distance.
bool InRoom(const GuardView& g, float x, float z, float margin) {
    for (const auto& room : g.rooms)
        if (room.Contains(x, z, margin)) return true;
    return false;
}

}  // namespace

// Keeps references to the context and the view, so both must outlive the planner. The grid's size
// and its blocked cells are fixed here: a level 9.9 wide gives 24.75, rounded up to 25 cells, and
// later changes to the walls or bounds are not picked up.
StealthPlanner::StealthPlanner(engine::Context& ctx, const LevelView& view) : ctx_(ctx), view_(view) {
    originX_ = view.minX;
    originZ_ = view.minZ;
    width_ = std::max(1, static_cast<int>(std::ceil((view.maxX - view.minX) / kCell)));
    height_ = std::max(1, static_cast<int>(std::ceil((view.maxZ - view.minZ) / kCell)));
    const std::size_t n = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    blocked_.assign(n, 0);
    danger_.assign(n, -1);
    cost_.assign(n, 0);
    parent_.assign(n, -1);
    stamp_.assign(n, 0);
    MarkBlocked();
}

// Growing the walls and shrinking the bounds by the body's margin lets the searches treat the
// walker as a point at the cell's centre.
void StealthPlanner::MarkBlocked() {
    for (int z = 0; z < height_; ++z)
        for (int x = 0; x < width_; ++x) {
            const engine::Vec3 c = Center(x, z);
            bool solid = c.x < view_.minX + kBodyMargin || c.x > view_.maxX - kBodyMargin ||
                         c.z < view_.minZ + kBodyMargin || c.z > view_.maxZ - kBodyMargin;
            for (std::size_t i = 0; !solid && i < view_.walls.size(); ++i)
                solid = view_.walls[i].Contains(c.x, c.z, kBodyMargin);
            blocked_[static_cast<std::size_t>(z * width_ + x)] = solid ? 1 : 0;
        }
}

// -1 makes CellDanger work a cell out again. Without this call, paths would avoid last frame's
// cones.
void StealthPlanner::Refresh() { std::fill(danger_.begin(), danger_.end(), static_cast<std::int8_t>(-1)); }

// Points outside the grid are clamped to the nearest edge cell and the result is still true, so
// callers always get usable indices. With the origin at 0, x = 1.3 falls in cell 3, whose centre
// is 1.4.
bool StealthPlanner::CellOf(const engine::Vec3& p, int& cx, int& cz) const {
    cx = static_cast<int>(std::floor((p.x - originX_) / kCell));
    cz = static_cast<int>(std::floor((p.z - originZ_) / kCell));
    cx = std::clamp(cx, 0, width_ - 1);
    cz = std::clamp(cz, 0, height_ - 1);
    return true;
}

engine::Vec3 StealthPlanner::Center(int cx, int cz) const {
    return {originX_ + (static_cast<float>(cx) + 0.5f) * kCell, 0,
            originZ_ + (static_cast<float>(cz) + 0.5f) * kCell};
}

// Doors are tested live rather than stored in blocked_, so a door that opens frees its cells at
// once. An armed lock zone blocks even in front of an open way unless lock zones are allowed.
bool StealthPlanner::Walkable(int cx, int cz) const {
    if (cx < 0 || cz < 0 || cx >= width_ || cz >= height_) return false;
    if (blocked_[static_cast<std::size_t>(cz * width_ + cx)]) return false;
    const engine::Vec3 c = Center(cx, cz);
    for (const auto& door : view_.doors)
        if ((!door.open && door.leaf.Contains(c.x, c.z, kBodyMargin)) ||
            (door.armed && !allowLockZones_ && door.zoneBox.Contains(c.x, c.z, 0.3f)))
            return false;
    return true;
}

// The worst danger from any standing guard. Cheap tests of distance, room and cone come first, and
// a 2 ends the search because nothing ranks higher.
int StealthPlanner::GuardDanger(float x, float z) const {
    int worst = 0;
    for (std::size_t i = 0; i < view_.guards.size(); ++i) {
        const GuardView& g = view_.guards[i];
        if (!g.alive) continue;
        const float dx = x - g.position.x, dz = z - g.position.z;
        const float d2 = dx * dx + dz * dz;
        // Walking into a guard is noticed whichever way it faces.
        if (d2 < 0.55f * 0.55f) return 2;
        if (!InRoom(g, x, z, 0.4f)) continue;
        int here = 0;
        if (InCone(g, g.forward, x, z, kConeMargin)) here = 2;
        // Soon: where a walking guard will be in a moment, and which way a patrol waiting at a
        // point turns next.
        if (here == 0) {
            const float speed = engine::Magnitude(g.velocity);
            if (speed > 0.3f) {
                // A copy of the guard is moved 0.8 seconds along its velocity: at 1.5 units a
                // second its cone is tried 1.2 units further on.
                GuardView ahead = g;
                ahead.position = g.position + g.velocity * 0.8f;
                if (InCone(ahead, g.forward, x, z, kConeMargin)) here = 1;
            } else if (g.patrolling && g.route.size() >= 2) {
                std::size_t at = 0;
                float best = 1e9f;
                for (std::size_t p = 0; p < g.route.size(); ++p) {
                    const float e = engine::SqrMagnitude(g.route[p] - g.position);
                    if (e < best) best = e, at = p;
                }
                // Only a guard standing within one unit of a route point is taken to be waiting
                // there. The route is a loop, so after the last point it faces the first.
                if (best < 1.0f) {
                    engine::Vec3 next = g.route[(at + 1) % g.route.size()] - g.position;
                    next.y = 0;
                    // Once it has stood a while it turns any moment, its view sweeping across on
                    // the way round: as good as seen. A half turn may go either way.
                    const bool turning = g.standingSince >= 0 && view_.time - g.standingSince >= kTurnsAfter;
                    if (engine::SqrMagnitude(next) > 1e-4f) {
                        if (turning && TurnSees(g, next, x, z))
                            here = 2;
                        else if (InCone(g, engine::Normalized(next), x, z, kConeMargin))
                            here = 1;
                    }
                }
            }
        }
        // The line of sight is tested last, and only when this guard could raise the result.
        if (here > worst && SeesBody(g.position, x, z)) worst = here;
        if (worst == 2) return 2;
    }
    return worst;
}

bool StealthPlanner::SeesBody(const engine::Vec3& eye, float x, float z) const {
    if (ClearSight(ctx_, eye, {x, 0, z})) return true;
    // A line past a corner sees a shoulder: the body is as wide as the capsule.
    const float dx = x - eye.x, dz = z - eye.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    if (d < 1e-3f) return true;
    // The offset is at right angles to the line of sight, giving both edges of the body. Seen from
    // the origin, a body at (0, 5) is also tried at x = -0.15 and x = 0.15.
    const float sx = -dz / d * kBodyRadius, sz = dx / d * kBodyRadius;
    return ClearSight(ctx_, eye, {x + sx, 0, z + sz}) || ClearSight(ctx_, eye, {x - sx, 0, z - sz});
}

// Finding a 1 stops only the checks that can yield no more than 1; the remaining cameras and cars
// are still examined, since one of them may give 2.
int StealthPlanner::WatcherDanger(float x, float z) const {
    int worst = 0;
    for (const CameraView& c : view_.cameras) {
        if (c.now.halfX <= 0) continue;
        if (c.now.Contains(x, z, 0.7f)) return 2;
        // The two ends may be stored in either order. Nine angles are tried across the sweep, so
        // -40 to 40 is sampled every 10 degrees.
        const float lo = std::min(c.sweepFrom, c.sweepTo), hi = std::max(c.sweepFrom, c.sweepTo);
        for (int s = 0; s <= 8 && worst < 1; ++s)
            if (c.At(lo + (hi - lo) * static_cast<float>(s) / 8.0f).Contains(x, z, 0.5f)) worst = 1;
    }
    for (const CarView& car : view_.cars) {
        if (car.stopped) continue;
        if (car.body.Contains(x, z, 0.6f) || car.cone.Contains(x, z, 1.0f)) return 2;
        // The cone moved three units forward counts as seen now, so that no path steps out just in
        // front of a moving car.
        Footprint ahead = car.cone;
        ahead.center = car.cone.center + car.forward * 3.0f;
        if (ahead.Contains(x, z, 1.0f)) return 2;
        // The road: the car comes round again.
        for (std::size_t i = 0; i < car.route.size() && worst < 1; ++i) {
            const engine::Vec3 a = car.route[i], b = car.route[(i + 1) % car.route.size()];
            const engine::Vec3 ab = b - a;
            const float len2 = ab.x * ab.x + ab.z * ab.z;
            // Nearest point on this stretch of road, with a zero-length stretch treated as its
            // start. For a road from (0, 0) to (10, 0) and the point (4, 3), t is 0.4 and the
            // distance 3, inside the 3.2 limit.
            float t = len2 > 1e-6f ? ((x - a.x) * ab.x + (z - a.z) * ab.z) / len2 : 0;
            t = std::clamp(t, 0.0f, 1.0f);
            const float px = a.x + ab.x * t - x, pz = a.z + ab.z * t - z;
            if (px * px + pz * pz < 3.2f * 3.2f) worst = 1;
        }
    }
    return worst;
}

// Uses the same 0.7 margin as WatcherDanger, so a cell refused here is also one that counts as
// seen now.
bool StealthPlanner::SeenByLosingCamera(const engine::Vec3& p) const {
    if (!alarmLoses_) return false;
    for (const CameraView& c : view_.cameras)
        if (c.losesLevel && c.now.halfX > 0 && c.now.Contains(p.x, p.z, 0.7f)) return true;
    return false;
}

bool StealthPlanner::QuietNeeded(float x, float z, float margin) const {
    for (const GuardView& g : view_.guards)
        if (g.alive && !g.running && InRoom(g, x, z, margin)) return true;
    return false;
}

// Cameras and cars go first: a 2 from them spares the guards' line of sight tests.
int StealthPlanner::DangerAt(float x, float z) const {
    const int w = WatcherDanger(x, z);
    if (w == 2) return 2;
    return std::max(w, GuardDanger(x, z));
}

// The indices are not checked, so the cell must lie inside the grid; the searches call Walkable
// first.
int StealthPlanner::CellDanger(int cx, int cz) {
    std::int8_t& d = danger_[static_cast<std::size_t>(cz * width_ + cx)];
    if (d < 0) {
        const engine::Vec3 c = Center(cx, cz);
        d = static_cast<std::int8_t>(DangerAt(c.x, c.z));
    }
    return d;
}

// A* over eight neighbours. The start cell is not tested, so a bot standing in a blocked or
// watched cell can still leave it. If the goal is out of reach or the expansion limit is hit, the
// path leads to the expanded cell closest to the goal in a straight line. When start and goal
// share a cell, the path is empty and `reached` is true.
std::vector<engine::Vec3> StealthPlanner::FindPath(const engine::Vec3& from, const engine::Vec3& to,
                                                   bool& reached, bool bold, int maxExpansions) {
    reached = false;
    std::vector<engine::Vec3> out;
    int sx, sz, gx, gz;
    CellOf(from, sx, sz);
    CellOf(to, gx, gz);
    ++search_;
    const int start = sz * width_ + sx, goal = gz * width_ + gx;
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    auto h = [&](int cell) {
        const float dx = static_cast<float>(cell % width_ - gx), dz = static_cast<float>(cell / width_ - gz);
        return std::sqrt(dx * dx + dz * dz);
    };
    cost_[static_cast<std::size_t>(start)] = 0;
    parent_[static_cast<std::size_t>(start)] = -1;
    stamp_[static_cast<std::size_t>(start)] = search_;
    open.push({h(start), start});
    int best = start;
    float bestH = h(start);
    int expansions = 0;
    static constexpr int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
    static constexpr int kDz[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    while (!open.empty() && expansions < maxExpansions) {
        const auto [f, cell] = open.top();
        open.pop();
        const float g = cost_[static_cast<std::size_t>(cell)];
        // A cell is pushed again whenever a cheaper way to it is found, so older entries with a
        // higher cost are dropped here.
        if (f - h(cell) > g + 1e-3f) continue;  // a stale entry
        ++expansions;
        if (cell == goal) {
            best = cell;
            reached = true;
            break;
        }
        const float hc = h(cell);
        if (hc < bestH) bestH = hc, best = cell;
        const int cx = cell % width_, cz = cell / width_;
        for (int k = 0; k < 8; ++k) {
            const int nx = cx + kDx[k], nz = cz + kDz[k];
            if (!Walkable(nx, nz)) continue;
            // A diagonal step needs both cells beside it free, or the body would cut a corner.
            if (k >= 4 && (!Walkable(cx + kDx[k], cz) || !Walkable(cx, cz + kDz[k]))) continue;
            const int next = nz * width_ + nx;
            // The goal's danger is capped at 1, so a target that is being watched can still be
            // reached without a bold search.
            const int danger = next == goal ? std::min(CellDanger(nx, nz), 1) : CellDanger(nx, nz);
            if (danger == 2 && (!bold || SeenByLosingCamera(Center(nx, nz)))) continue;
            // A hidden step costs at least its length, so the straight-line estimate does not
            // overrate the rest. A straight step that may be seen soon costs 6, so a detour of up
            // to four extra hidden steps is cheaper.
            const float step = (k >= 4 ? 1.41421f : 1.0f) * (danger == 2 ? 25.0f : danger == 1 ? 6.0f : 1.0f);
            const float ng = g + step;
            std::uint32_t& s = stamp_[static_cast<std::size_t>(next)];
            // Cost and parent count only if the stamp is from this search; older values are
            // leftovers.
            if (s == search_ && cost_[static_cast<std::size_t>(next)] <= ng) continue;
            s = search_;
            cost_[static_cast<std::size_t>(next)] = ng;
            parent_[static_cast<std::size_t>(next)] = cell;
            open.push({ng + h(next), next});
        }
    }
    for (int c = best; c >= 0 && c != start; c = parent_[static_cast<std::size_t>(c)])
        out.push_back(Center(c % width_, c / width_));
    std::reverse(out.begin(), out.end());
    // Swaps the last cell's centre for the exact target.
    if (reached && !out.empty()) out.back() = {to.x, 0, to.z};
    lastCost_ = cost_[static_cast<std::size_t>(best)];
    return out;
}

// Only the place found has to be hidden; the way there may cross cells that are seen.
bool StealthPlanner::NearestHiding(const engine::Vec3& from, engine::Vec3& out, int maxRadiusCells) {
    return NearestCell(
        from, [this](int cx, int cz) { return CellDanger(cx, cz) == 0; }, out, maxRadiusCells);
}

// Cells that may be seen soon are accepted too, and `good` is asked only about cells not seen now.
bool StealthPlanner::NearestWhere(const engine::Vec3& from,
                                  const std::function<bool(const engine::Vec3&)>& good, engine::Vec3& out,
                                  int maxRadiusCells) {
    return NearestCell(
        from, [&](int cx, int cz) { return CellDanger(cx, cz) < 2 && good(Center(cx, cz)); }, out,
        maxRadiusCells);
}

// Nearness is counted in straight steps between cells, and `out` is left alone when nothing is
// found.
bool StealthPlanner::NearestCell(const engine::Vec3& from, const std::function<bool(int, int)>& accept,
                                 engine::Vec3& out, int maxRadiusCells) {
    // Breadth first over walkable cells, outward from the start's own, which never counts.
    int sx, sz;
    CellOf(from, sx, sz);
    ++search_;
    std::queue<int> frontier;
    const int start = sz * width_ + sx;
    frontier.push(start);
    stamp_[static_cast<std::size_t>(start)] = search_;
    static constexpr int kDx[4] = {1, -1, 0, 0};
    static constexpr int kDz[4] = {0, 0, 1, -1};
    while (!frontier.empty()) {
        const int cell = frontier.front();
        frontier.pop();
        const int cx = cell % width_, cz = cell / width_;
        // The limit is a square around the start: 20 cells reach 8 units each way.
        if (std::abs(cx - sx) > maxRadiusCells || std::abs(cz - sz) > maxRadiusCells) continue;
        if (cell != start && accept(cx, cz)) {
            out = Center(cx, cz);
            return true;
        }
        for (int k = 0; k < 4; ++k) {
            const int nx = cx + kDx[k], nz = cz + kDz[k];
            if (!Walkable(nx, nz)) continue;
            const int next = nz * width_ + nx;
            if (stamp_[static_cast<std::size_t>(next)] == search_) continue;
            stamp_[static_cast<std::size_t>(next)] = search_;
            frontier.push(next);
        }
    }
    return false;
}

}  // namespace cellbreak::autoplay
