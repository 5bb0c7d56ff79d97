#pragma once
// Navigation mesh and path queries (Recast/Detour behind engine types).
//
// The mesh comes from the level's static geometry: every enabled, non-trigger collider
// without a Rigidbody, on an active object whose layer is in `layers`. Its upward faces no
// steeper than `agentMaxSlope` are walkable; everything else blocks (see NavMeshObstacle).
// The walkable area keeps `agentRadius` away from what blocks it.
//
// Build() makes the mesh now (the level manager calls it once the level is loaded). Until
// then, and whenever static colliders have come or gone since the last build, the next query
// rebuilds it first, so a query always sees the current level.

#include "engine/core/Math.h"
#include "engine/nav/NavMeshPath.h"

#include <memory>
#include <vector>

namespace engine {

class Collider;
class Context;
struct NavigationImpl;

struct NavMeshBuildSettings {
    float agentRadius = 0.4f;
    float agentHeight = 1.8f;
    float agentMaxClimb = 0.4f;   // steps up to this height are walked over
    float agentMaxSlope = 45.0f;  // degrees
    float cellSize = 0.2f;        // horizontal resolution
    float cellHeight = 0.1f;      // vertical resolution
    float minRegionArea = 1.0f;   // square metres; smaller isolated islands are dropped
    LayerMask layers = LayerMask::All();
};

// Bounds of a build, so a hostile level cannot take the memory or time of the machine: every
// position lies within ±kWorldBound metres on each axis and is finite (a collider that breaks
// this is left out, with a warning), and the grid holds at most kMaxCells columns.
inline constexpr float kWorldBound = 10000.0f;
inline constexpr double kMaxCells = 1e6;
inline constexpr int kMaxBuildVertices = 1 << 22;

class Navigation {
public:
    explicit Navigation(Context& ctx);
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;
    ~Navigation();

    // Building. Both return whether a mesh with at least one polygon came out; failures are
    // logged. The settings are kept for later automatic rebuilds.
    bool Build(const NavMeshBuildSettings& settings = {});
    // From explicit triangles (world space); `walkable[i]` says whether triangle i may be
    // walked on. Meshes built this way are not rebuilt automatically.
    bool BuildFromTriangles(const std::vector<Vec3>& vertices, const std::vector<int>& triangles,
                            const std::vector<bool>& walkable, const NavMeshBuildSettings& settings = {});
    void Clear();
    bool HasMesh() const;
    int PolygonCount() const;
    const NavMeshBuildSettings& Settings() const;
    // Whether queries rebuild a mesh from the level when its static geometry changed (on by
    // default).
    void SetAutoRebuild(bool enabled);

    // Queries.
    // Path over all areas from `from` to `to`. False (corners cleared, PathInvalid) when either
    // point is off the mesh: farther than the agent radius + 0.25 m sideways from it, more than
    // the agent height above it, or more than a step (agentMaxClimb + 0.1 m) below it. So a
    // body's centre finds the floor under it, but never a crate top out of reach. A destination that cannot
    // be reached gives a partial path.
    bool CalculatePath(const Vec3& from, const Vec3& to, NavMeshPath& path);
    // The mesh point nearest to `point` within `maxDistance`.
    bool SamplePosition(const Vec3& point, float maxDistance, NavMeshHit& hit);
    // Path searches (CalculatePath calls) since the service was made.
    long long PathSearches() const;

private:
    void EnsureCurrent();
    bool BuildMesh(const std::vector<Vec3>& vertices, const std::vector<int>& triangles,
                   const std::vector<bool>& walkable, const std::vector<const Collider*>& solids,
                   const NavMeshBuildSettings& settings);

    Context& ctx_;
    std::unique_ptr<NavigationImpl> impl_;
};

}  // namespace engine
