/*
 * Builds a navigation mesh with Recast from static colliders or from given triangles, and answers
 * path and nearest-point queries on it with Detour. Both build entry points end in BuildMesh,
 * which turns triangles into a voxel grid, the grid into polygons and the polygons into a Detour
 * mesh with its query object. The queries first call EnsureCurrent, which may rebuild from the
 * world when the physics geometry version has moved on. Mesh, query, settings and scratch buffers
 * live in one NavigationImpl, so even a path query writes to shared state and two must not run at
 * once on the same Navigation.
 */
#include "engine/nav/Navigation.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {

// Limits of one path query: polygons in the corridor, then corners in the result. A path that hits
// either limit is cut short and reported as partial.
constexpr int kMaxPolys = 512;
constexpr int kMaxCorners = 256;
// Size of the node pool the search may use. When it runs out, Detour returns the way to the best
// polygon found so far, which CalculatePath also reports as partial.
constexpr int kMaxSearchNodes = 4096;
constexpr unsigned short kWalkFlag = 1;

// Recast and Detour objects come from their own allocation functions and must go back through the
// matching free function, not delete. This and the deleters below let unique_ptr do that on every
// early return.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
struct NavMeshDeleter {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct QueryDeleter {
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The bound is inclusive and applies to each axis separately.
bool WithinWorld(const Vec3& v) {
    return Finite(v) && std::fabs(v.x) <= kWorldBound && std::fabs(v.y) <= kWorldBound &&
           std::fabs(v.z) <= kWorldBound;
}

// Checks only the vertices from index from onwards, so Build can test what one collider just
// appended without rescanning the earlier ones.
bool WithinWorld(const std::vector<Vec3>& vertices, std::size_t from) {
    for (std::size_t i = from; i < vertices.size(); ++i)
        if (!WithinWorld(vertices[i])) return false;
    return true;
}

bool WithinWorld(const Bounds& b) { return WithinWorld(b.Min()) && WithinWorld(b.Max()); }

}  // namespace

// Everything behind Navigation. The query holds a raw pointer to the mesh; it is declared after
// the mesh and therefore destroyed before it.
struct NavigationImpl {
    NavMeshBuildSettings settings;
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    dtQueryFilter filter;
    int polygons = 0;
    bool autoRebuild = true;
    // True when the current build came from the world's colliders; only such a build is replaced
    // automatically.
    bool builtFromWorld = false;
    // Set even when a build fails, so that a level without a usable mesh is not rebuilt on every
    // query.
    bool everBuilt = false;
    unsigned builtVersion = 0;
    long long pathSearches = 0;
    // Scratch reused by every query.
    dtPolyRef polys[kMaxPolys];
    float corners[kMaxCorners * 3];

    // The box in which a point finds its place on the mesh: a little more than the agent radius
    // sideways (agents stand against walls, where the mesh keeps a radius away); up to the
    // agent height below (a point at the middle of a body finds the floor under it) but only a
    // step above (never a crate top or ledge out of reach).
    void SearchBox(const Vec3& point, Vec3& center, Vec3& extents) const {
        // With radius 0.5, height 2 and climb 0.4, side is 0.75, below is 2 and above is 0.5. The
        // half height becomes 1.25 and the centre moves down by 0.75, so the box reaches from 2
        // below the point to 0.5 above it.
        const float side = settings.agentRadius + 0.25f;
        const float below = std::max(settings.agentHeight, settings.agentMaxClimb);
        const float above = settings.agentMaxClimb + 0.1f;
        extents = {side, 0.5f * (below + above), side};
        center = point + Vec3(0, 0.5f * (above - below), 0);
    }
};

Navigation::Navigation(Context& ctx) : ctx_(ctx), impl_(std::make_unique<NavigationImpl>()) {
    // The filter accepts a polygon when it has at least one included flag, so polygons whose flags
    // are 0 are still rejected.
    impl_->filter.setIncludeFlags(0xffff);  // every area
    impl_->filter.setExcludeFlags(0);
}

// Defaulted here, where NavigationImpl is a complete type, as its unique_ptr needs in order to
// delete it.
Navigation::~Navigation() = default;

bool Navigation::HasMesh() const { return impl_->mesh != nullptr; }
int Navigation::PolygonCount() const { return impl_->polygons; }
const NavMeshBuildSettings& Navigation::Settings() const { return impl_->settings; }
// When disabled, queries keep using whatever mesh is there, even if the geometry has changed or
// nothing was ever built.
void Navigation::SetAutoRebuild(bool enabled) { impl_->autoRebuild = enabled; }

long long Navigation::PathSearches() const { return impl_->pathSearches; }

// Drops the query before the mesh it points into. Settings and build flags stay, so a later
// EnsureCurrent can still rebuild with the same settings.
void Navigation::Clear() {
    impl_->query.reset();
    impl_->mesh.reset();
    impl_->polygons = 0;
}

// Gathers the triangles of the colliders that count as static ground, then hands them to
// BuildMesh. The vectors grow in step: walkable holds one flag per triangle, solids one entry per
// accepted collider.
bool Navigation::Build(const NavMeshBuildSettings& settings) {
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    std::vector<bool> walkable;
    std::vector<const Collider*> solids;
    if (ctx_.world) {
        for (Collider* c : ctx_.world->FindObjectsOfType<Collider>()) {
            // Triggers do not block, and anything attached to a rigidbody can move, so neither is
            // baked into the mesh.
            if (c->isTrigger || !c->InWorld() || c->AttachedRigidbody()) continue;
            if (!settings.layers.Contains(c->GetGameObject().Layer())) continue;
            const bool obstacle = c->GetComponentInParent<NavMeshObstacle>() != nullptr;
            // Remembers the sizes before appending, so that a rejected collider can be rolled back
            // completely.
            const std::size_t firstVertex = vertices.size(), firstIndex = triangles.size();
            c->AppendTriangles(vertices, triangles);
            // The bounds are tested as well as the vertices because BuildMesh later converts them
            // to grid indices when it fills the solids.
            if (!WithinWorld(vertices, firstVertex) || !WithinWorld(c->GetBounds())) {
                // A shape at inf, NaN or past the world's bound would poison the whole grid:
                // leave it out and say which.
                if (ctx_.log)
                    ctx_.log->Warning("Navigation: " + c->GetGameObject().Name() +
                                      " left out of the navigation mesh: a position that is not finite or "
                                      "lies past " +
                                      std::to_string(static_cast<int>(kWorldBound)) + " m");
                vertices.resize(firstVertex);
                triangles.resize(firstIndex);
                continue;
            }
            // Resize gives the value only to new entries. If the indices grow from 36 to 42,
            // walkable grows from 12 to 14 and just the two new triangles take this collider's
            // flag.
            walkable.resize(triangles.size() / 3, !obstacle);
            solids.push_back(c);
        }
    }
    const bool ok = BuildMesh(vertices, triangles, walkable, solids, settings);
    // Must follow BuildMesh, which resets the flag to false. It is set after a failure too, so the
    // next change of static geometry triggers another attempt.
    impl_->builtFromWorld = true;
    impl_->builtVersion = ctx_.physics ? ctx_.physics->StaticGeometryVersion() : 0;
    return ok;
}

bool Navigation::BuildFromTriangles(const std::vector<Vec3>& vertices, const std::vector<int>& triangles,
                                    const std::vector<bool>& walkable, const NavMeshBuildSettings& settings) {
    // No colliders are passed, so no volumes are filled and only the triangles shape the grid. The
    // mesh counts as not built from the world, and EnsureCurrent leaves it alone.
    return BuildMesh(vertices, triangles, walkable, {}, settings);
}

// Runs the whole pipeline from triangles to query object. The old mesh is dropped first, so a
// failure at any stage leaves no mesh at all rather than an outdated one.
bool Navigation::BuildMesh(const std::vector<Vec3>& vertices, const std::vector<int>& triangles,
                           const std::vector<bool>& walkable, const std::vector<const Collider*>& solids,
                           const NavMeshBuildSettings& s) {
    NavigationImpl& n = *impl_;
    Clear();
    // EnsureCurrent passes n.settings itself through Build, so s may refer to this same object;
    // Clear must therefore not reset the settings.
    n.settings = s;
    n.everBuilt = true;
    n.builtFromWorld = false;
    auto fail = [&](const std::string& stage) {
        if (ctx_.log) ctx_.log->Warning("Navigation mesh not built: " + stage);
        Clear();
        return false;
    };
    // Checked before the sizes are narrowed to int below.
    if (vertices.size() > static_cast<std::size_t>(kMaxBuildVertices) ||
        triangles.size() / 3 > static_cast<std::size_t>(kMaxBuildVertices))
        return fail("more geometry than " + std::to_string(kMaxBuildVertices) + " vertices or triangles");
    const int nv = static_cast<int>(vertices.size());
    const int nt = static_cast<int>(triangles.size() / 3);
    if (nv == 0 || nt == 0) return fail("no geometry");
    // Recast reads vertices by these indices without checking them.
    for (int t : triangles)
        if (t < 0 || t >= nv) return fail("triangle index out of range");
    if (!WithinWorld(vertices, 0))
        return fail("a position that is not finite or lies past " +
                    std::to_string(static_cast<int>(kWorldBound)) + " m");
    const float settingsValues[] = {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope,
                                    s.cellSize,    s.cellHeight,  s.minRegionArea};
    // isfinite is needed for NaN, which would pass both comparisons.
    for (float v : settingsValues)
        if (!std::isfinite(v) || v < 0 || v > kWorldBound)
            return fail("a build setting that is not a sensible size");

    std::vector<float> verts(static_cast<std::size_t>(nv) * 3);
    for (int i = 0; i < nv; ++i) {
        verts[static_cast<std::size_t>(i) * 3 + 0] = vertices[static_cast<std::size_t>(i)].x;
        verts[static_cast<std::size_t>(i) * 3 + 1] = vertices[static_cast<std::size_t>(i)].y;
        verts[static_cast<std::size_t>(i) * 3 + 2] = vertices[static_cast<std::size_t>(i)].z;
    }

    rcContext rc(false);
    rcConfig cfg{};
    cfg.cs = std::max(s.cellSize, 0.01f);
    cfg.ch = std::max(s.cellHeight, 0.01f);
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so the grid never allows more than the
    // settings do. With 0.2 m layers, a height of 1.9 becomes 10 layers and a climb of 0.5 becomes
    // 2; with 0.25 m cells, a radius of 0.6 becomes 3 cells.
    cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agentHeight / cfg.ch)));
    cfg.walkableClimb = std::max(0, static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch)));
    cfg.walkableRadius = std::max(0, static_cast<int>(std::ceil(s.agentRadius / cfg.cs)));
    // Recast wants lengths and areas in cells. At a cell size of 0.25, 12 m gives 48 cells, and a
    // minRegionArea of 2 square metres gives 32. The merge area below is a fixed 400 cells, so its
    // real size changes with the cell size: 25 square metres here.
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = std::max(0, static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs)));
    cfg.mergeRegionArea = static_cast<int>(20.0f * 20.0f);
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    // Headroom above the highest surface, so agents standing on it fit in the grid.
    cfg.bmax[1] += s.agentHeight;
    // The grid's size is checked before Recast allocates it: a huge floor would take gigabytes.
    const double columns = std::ceil((static_cast<double>(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs);
    const double rows = std::ceil((static_cast<double>(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs);
    const double layers = std::ceil((static_cast<double>(cfg.bmax[1]) - cfg.bmin[1]) / cfg.ch);
    // The counts are doubles, so a huge product is compared correctly instead of overflowing an
    // int. A level of 1000 x 1000 m with 0.25 m cells, for instance, needs 4000 x 4000, or 16
    // million.
    if (columns * rows > kMaxCells)
        return fail("the level spans " + std::to_string(static_cast<long long>(columns)) + " x " +
                    std::to_string(static_cast<long long>(rows)) + " cells of " + std::to_string(cfg.cs) +
                    " m, more than " + std::to_string(static_cast<long long>(kMaxCells)));
    // Spans store their heights as layer numbers in a narrow bit field, so the vertical extent has
    // a limit of its own.
    if (layers > RC_SPAN_MAX_HEIGHT) return fail("the level is taller than the grid can hold");
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width <= 0 || cfg.height <= 0) return fail("empty bounds");

    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&rc, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("heightfield");
    // Walkable where flat enough, unless the triangle belongs to an obstacle.
    std::vector<unsigned char> areas(static_cast<std::size_t>(nt), RC_NULL_AREA);
    // This call only marks triangles that are flat enough and leaves the rest as they were, which
    // is why areas starts out as RC_NULL_AREA.
    rcMarkWalkableTriangles(&rc, cfg.walkableSlopeAngle, verts.data(), nv, triangles.data(), nt,
                            areas.data());
    // Must come after the slope test, which knows nothing of obstacles and would mark their flat
    // tops. A triangle without an entry in walkable counts as blocked, so an empty vector makes
    // the build end with no walkable area.
    for (int t = 0; t < nt; ++t)
        if (static_cast<std::size_t>(t) >= walkable.size() || !walkable[static_cast<std::size_t>(t)])
            areas[static_cast<std::size_t>(t)] = RC_NULL_AREA;
    if (!rcRasterizeTriangles(&rc, verts.data(), nv, triangles.data(), areas.data(), nt, *solid,
                              cfg.walkableClimb))
        return fail("rasterize");
    // Triangles only give surfaces: the floor inside a tall crate would look like a room.
    // Filling each collider's volume as blocking spans makes it solid; its walkable top
    // survives the merge.
    for (const Collider* c : solids) {
        const Bounds b = c->GetBounds();
        const WorldShape shape = c->GetWorldShape();
        // Range of grid columns under the collider's box, clamped to the grid. With the grid
        // starting at -10 and 0.25 m cells, a box from -8.9 to -7.9 covers columns 4 to 8.
        const int x0 = std::max(0, static_cast<int>((b.Min().x - cfg.bmin[0]) / cfg.cs));
        const int x1 = std::min(cfg.width - 1, static_cast<int>((b.Max().x - cfg.bmin[0]) / cfg.cs));
        const int z0 = std::max(0, static_cast<int>((b.Min().z - cfg.bmin[2]) / cfg.cs));
        const int z1 = std::min(cfg.height - 1, static_cast<int>((b.Max().z - cfg.bmin[2]) / cfg.cs));
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                float lo = 0, hi = 0;
                // The shape is sampled at the centre of the column; columns its volume misses
                // there stay untouched, so a round or rotated shape does not fill its whole box.
                const float wx = cfg.bmin[0] + (static_cast<float>(x) + 0.5f) * cfg.cs;
                const float wz = cfg.bmin[2] + (static_cast<float>(z) + 0.5f) * cfg.cs;
                if (!shape.VerticalSpan(wx, wz, lo, hi)) continue;
                // The span is widened to whole layers: from 0.5 to 1.5 above the grid floor with
                // 0.2 m layers gives 2 to 8. The minimum of smin + 1 gives a very thin shape one
                // layer.
                const int smin = std::clamp(static_cast<int>(std::floor((lo - cfg.bmin[1]) / cfg.ch)), 0,
                                            RC_SPAN_MAX_HEIGHT);
                const int smax = std::clamp(static_cast<int>(std::ceil((hi - cfg.bmin[1]) / cfg.ch)),
                                            smin + 1, RC_SPAN_MAX_HEIGHT);
                // When spans merge with tops no more than walkableClimb layers apart, Recast keeps
                // the higher area id. RC_NULL_AREA is 0, so a walkable top wins over the filling.
                rcAddSpan(&rc, *solid, x, z, static_cast<unsigned short>(smin),
                          static_cast<unsigned short>(smax), RC_NULL_AREA, cfg.walkableClimb);
            }
        }
    }
    // The filters need the filled solids, since they judge the free space above spans. This one
    // goes first: it makes low steps walkable again and would otherwise undo the ledge filter. The
    // next two remove spans beside drops deeper than the climb and spans with too little headroom.
    rcFilterLowHangingWalkableObstacles(&rc, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&rc, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&rc, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&rc, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("compact heightfield");
    // The compact form replaces the solid grid, so its memory is released before the remaining
    // stages allocate theirs.
    solid.reset();
    // Shrinks the walkable area by the agent radius, so an agent whose centre follows the mesh
    // edge does not cut into walls. It has to happen before the regions are formed.
    if (!rcErodeWalkableArea(&rc, cfg.walkableRadius, *chf)) return fail("erode");
    // The region builder works from these distances and needs them computed first.
    if (!rcBuildDistanceField(&rc, *chf)) return fail("distance field");
    if (!rcBuildRegions(&rc, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions");

    std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&rc, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return fail("contours");
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&rc, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("polygons");
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&rc, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return fail("detail mesh");
    if (pmesh->npolys == 0) return fail("no walkable area");
    // Recast leaves the polygon flags for the caller to fill. Without kWalkFlag the query filter
    // would reject every polygon and no search would find anything.
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    // The params only point into pmesh and dmesh; this call copies everything into one new block,
    // so both may be freed when the function returns.
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return fail("mesh data");

    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh(dtAllocNavMesh());
    // With DT_TILE_FREE_DATA the mesh takes ownership of data, but only if init succeeds. On
    // failure the block still belongs to this function and is freed here.
    if (!mesh || dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return fail("mesh init");
    }
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), kMaxSearchNodes))) return fail("query init");
    // Published only after every stage has succeeded, so mesh and query are either both present or
    // both null. Moving the unique_ptr leaves the object where it is, and the query's pointer to
    // the mesh stays valid.
    n.mesh = std::move(mesh);
    n.query = std::move(query);
    n.polygons = pmesh->npolys;
    return true;
}

// Called at the start of each query, so a rebuild happens lazily: many geometry changes between
// two queries cost one build, paid by the next query.
void Navigation::EnsureCurrent() {
    NavigationImpl& n = *impl_;
    if (!n.autoRebuild) return;
    // A mesh from BuildFromTriangles is kept until someone builds again, whatever the physics
    // world does.
    if (n.everBuilt && !n.builtFromWorld) return;
    const unsigned version = ctx_.physics ? ctx_.physics->StaticGeometryVersion() : 0;
    if (n.everBuilt && version == n.builtVersion) return;
    Build(n.settings);
}

// Finds a polygon for each end, searches a corridor of polygons between them, then pulls it tight
// into corners. Returns true for partial paths too, so callers that must arrive have to check the
// status.
bool Navigation::CalculatePath(const Vec3& from, const Vec3& to, NavMeshPath& path) {
    path.corners.clear();
    path.status = NavMeshPathStatus::PathInvalid;
    EnsureCurrent();
    NavigationImpl& n = *impl_;
    // Counts calls, including those that fail for want of a mesh or a nearby polygon.
    ++n.pathSearches;
    if (!n.query) return false;
    Vec3 fromCenter, toCenter, extents;
    // Both calls write the same extents, since these depend only on the settings. Passing
    // &fromCenter.x to Detour relies on Vec3 storing x, y and z as consecutive floats.
    n.SearchBox(from, fromCenter, extents);
    n.SearchBox(to, toCenter, extents);
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    n.query->findNearestPoly(&fromCenter.x, &extents.x, &n.filter, &startRef, start);
    n.query->findNearestPoly(&toCenter.x, &extents.x, &n.filter, &endRef, end);
    // A reference of 0 means no polygon lies in the search box, so that end is off the mesh.
    if (!startRef || !endRef) return false;

    int polyCount = 0;
    n.query->findPath(startRef, endRef, start, end, &n.filter, n.polys, &polyCount, kMaxPolys);
    if (polyCount == 0) return false;
    // The corridor ends elsewhere when the destination is cut off, when the search runs out of
    // nodes or when more than kMaxPolys polygons would be needed.
    bool partial = n.polys[polyCount - 1] != endRef;
    if (partial) {
        // Unreachable: end at the nearest point of the last polygon reached.
        float closest[3];
        n.query->closestPointOnPoly(n.polys[polyCount - 1], end, closest, nullptr);
        rcVcopy(end, closest);
    }
    int cornerCount = 0;
    const dtStatus st = n.query->findStraightPath(start, end, n.polys, polyCount, n.corners, nullptr, nullptr,
                                                  &cornerCount, kMaxCorners);
    if (dtStatusFailed(st) || cornerCount == 0) return false;
    // Detour reports a full corner buffer as a detail of a successful status, so the failure test
    // above does not catch it.
    if (dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) partial = true;
    // Reserves the maximum at once, so a path object that is reused does not allocate again.
    path.corners.reserve(kMaxCorners);
    for (int i = 0; i < cornerCount; ++i)
        path.corners.emplace_back(n.corners[i * 3], n.corners[i * 3 + 1], n.corners[i * 3 + 2]);
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

// Finds the mesh point near the given one within a true radius. The hit is reset first, so a false
// return leaves hit.hit false.
bool Navigation::SamplePosition(const Vec3& point, float maxDistance, NavMeshHit& hit) {
    hit = {};
    EnsureCurrent();
    NavigationImpl& n = *impl_;
    // Written as a negation so that NaN is rejected along with negative distances.
    if (!n.query || !(maxDistance >= 0)) return false;
    const Vec3 extents(maxDistance);
    dtPolyRef ref = 0;
    float nearest[3];
    n.query->findNearestPoly(&point.x, &extents.x, &n.filter, &ref, nearest);
    if (!ref) return false;
    const Vec3 p(nearest[0], nearest[1], nearest[2]);
    const float d = Distance(p, point);
    // The search box is a cube and reaches past the radius at its corners. With maxDistance 2, a
    // point offset by 1.5 in x and z lies inside the box but about 2.12 away, and is refused here.
    if (d > maxDistance) return false;
    hit.position = p;
    hit.distance = d;
    hit.hit = true;
    return true;
}

}  // namespace engine
