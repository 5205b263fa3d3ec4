/*
 * Turns a triangle soup into a Detour mesh that can be queried, running Recast's stages in order
 * from voxels through regions and contours to polygons with height detail. Build drops the old
 * mesh first, checks its input, and lists the object in Built() only once both mesh and query
 * exist, so users of All() meet finished meshes. SetTriangles changes nothing by itself; the new
 * data takes effect at the next Build, which Awake runs when triangles are already there.
 */
#include "engine/navigation/NavigationMesh.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavigationTypes.h"

namespace engine {

namespace {

std::vector<NavigationMesh*>& Built() {
    static auto* meshes = new std::vector<NavigationMesh*>();  // outlives the objects that leave it
    return *meshes;
}

// Recast's working sets, freed together whatever step fails.
struct Work {
    // All start null, which the free functions accept, so leaving Build after any stage releases
    // just what was allocated.
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~Work() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

}  // namespace

// Detour objects come from its own allocator and must go back through its free functions, not
// through delete.
void NavigationMesh::MeshDeleter::operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
void NavigationMesh::QueryDeleter::operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }

NavigationMesh::NavigationMesh() { RegisterNavigationTypes(); }
NavigationMesh::~NavigationMesh() { Drop(); }

const std::vector<NavigationMesh*>& NavigationMesh::All() { return Built(); }

void NavigationMesh::SetTriangles(std::vector<float> vertices, std::vector<int32_t> triangles,
                                  std::vector<int32_t> areas) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    areas_ = std::move(areas);
}

void NavigationMesh::Awake() {
    // A mesh made in code gets its triangles before its Build.
    if (vertices_.empty() && triangles_.empty()) return;
    Build();
}
void NavigationMesh::OnDestroy() { Drop(); }

// Takes the object off the list before freeing anything, and frees the query before the mesh it
// points into. Calling it again is harmless.
void NavigationMesh::Drop() {
    std::erase(Built(), this);
    query_.reset();
    mesh_.reset();
}

// A failed build leaves the object without a mesh; the previous one is not kept.
bool NavigationMesh::Build() {
    Drop();
    GameObject* go = gameObject();
    std::string where = "'" + (go ? go->name() : std::string()) + "' in scene '" +
                        (go && go->scene() ? go->scene()->name() : std::string()) + "'";
    auto fail = [&](const std::string& why) {
        Log::Error("NavigationMesh: " + why + " (" + where + "); it has no navigation mesh", go);
        return false;
    };
    const size_t nv = vertices_.size() / 3;
    const size_t nt = triangles_.size() / 3;
    if (vertices_.size() % 3 != 0 || triangles_.size() % 3 != 0 || nt == 0)
        return fail("the walkable triangles are incomplete");
    for (float v : vertices_)
        if (!std::isfinite(v)) return fail("a vertex is not finite");
    for (int32_t i : triangles_)
        if (i < 0 || size_t(i) >= nv) return fail("a triangle index is out of range");
    if (!areas_.empty() && areas_.size() != nt) return fail("the area list does not match the triangles");
    for (int32_t a : areas_)
        if (a < 0 || a > 31) return fail("an area id is outside 0..31");
    // Written as negated comparisons so that NaN fails too: NaN > 0 is false, and its negation
    // rejects it.
    if (!(cellSize_ > 0) || !(cellHeight_ > 0) || !(agentHeight_ > 0) || !(agentRadius_ >= 0) ||
        !(agentClimb_ >= 0) || !std::isfinite(agentSlope_))
        return fail("the agent or cell settings are out of range");

    float bmin[3], bmax[3];
    rcCalcBounds(vertices_.data(), int(nv), bmin, bmax);
    // Room above the floor for the agent, and below it for the rasteriser's rounding.
    bmin[1] -= agentHeight_;
    bmax[1] += agentHeight_;
    // A cell of margin around the triangles: the rasteriser must never see a grid without rows or columns
    // (a wall in one vertical plane has no width on the ground).
    bmin[0] -= cellSize_;
    bmin[2] -= cellSize_;
    bmax[0] += cellSize_;
    bmax[2] += cellSize_;
    int w = 0, h = 0;
    rcCalcGridSize(bmin, bmax, cellSize_, &w, &h);
    if (w < 1 || h < 1) return fail("the walkable area has no extent");
    // The limit is 67,108,864 ground cells, so 8192 by 8192 still passes. The product is taken in
    // 64 bits because two int sizes could overflow.
    if (int64_t(w) * int64_t(h) > int64_t(64) << 20) return fail("the walkable area is too large for its cell size");

    // Rounding goes to the strict side: height 2 at cell height 0.3 needs 7 cells, climb 0.5
    // allows only 1, and radius 0.5 at cell size 0.2 takes 3.
    const int walkableHeight = int(std::ceil(agentHeight_ / cellHeight_));
    const int walkableClimb = int(std::floor(agentClimb_ / cellHeight_));
    const int walkableRadius = int(std::ceil(agentRadius_ / cellSize_));
    // Recast's area 0 means "not walkable": area i is stored as i + 1.
    std::vector<unsigned char> areas(nt);
    // Smallest upward share of a unit normal that still counts as walkable: a slope of 60 degrees
    // gives 0.5, and 0 degrees gives 1, which the small tolerance below keeps reachable.
    const float minUp = std::cos(std::clamp(agentSlope_, 0.0f, 90.0f) * 3.14159265f / 180.0f);
    for (size_t t = 0; t < nt; ++t) {
        const float* a = &vertices_[size_t(triangles_[t * 3]) * 3];
        const float* b = &vertices_[size_t(triangles_[t * 3 + 1]) * 3];
        const float* c = &vertices_[size_t(triangles_[t * 3 + 2]) * 3];
        float e0[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        float e1[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        // Cross product of two edges. A triangle without area has length 0, and the len > 0 test
        // both rejects it and avoids the division.
        float n[3] = {e0[1] * e1[2] - e0[2] * e1[1], e0[2] * e1[0] - e0[0] * e1[2], e0[0] * e1[1] - e0[1] * e1[0]};
        float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // Either winding counts: content comes from both handednesses.
        bool walkable = len > 0 && std::fabs(n[1]) / len >= minUp - 1e-6f;
        // Triangles that are too steep are still rasterised with the null area, so they can block
        // the space of walkable ground near them.
        areas[t] = walkable ? (unsigned char)((areas_.empty() ? 0 : areas_[t]) + 1) : RC_NULL_AREA;
    }

    rcContext ctx(false);
    Work k;
    k.solid = rcAllocHeightfield();
    if (!k.solid || !rcCreateHeightfield(&ctx, *k.solid, w, h, bmin, bmax, cellSize_, cellHeight_))
        return fail("building the navigation mesh failed");
    if (!rcRasterizeTriangles(&ctx, vertices_.data(), int(nv), triangles_.data(), areas.data(), int(nt), *k.solid,
                              walkableClimb))
        return fail("building the navigation mesh failed");
    // Runs before the headroom filter: it makes low obstacles within climbing height walkable, and
    // the next filter then removes spans with too little space above them.
    rcFilterLowHangingWalkableObstacles(&ctx, walkableClimb, *k.solid);
    rcFilterWalkableLowHeightSpans(&ctx, walkableHeight, *k.solid);
    k.chf = rcAllocCompactHeightfield();
    if (!k.chf || !rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *k.solid, *k.chf))
        return fail("building the navigation mesh failed");
    // Pulls the walkable area back from its edges by the agent's radius, so the agent can be
    // treated as a point afterwards.
    if (walkableRadius > 0 && !rcErodeWalkableArea(&ctx, walkableRadius, *k.chf))
        return fail("building the navigation mesh failed");
    // The regions are grown from the distance field, so it must exist first. Isolated regions
    // under 64 cells are dropped, and those under 400 are merged into neighbours where possible.
    if (!rcBuildDistanceField(&ctx, *k.chf) || !rcBuildRegions(&ctx, *k.chf, 0, 8 * 8, 20 * 20))
        return fail("building the navigation mesh failed");
    k.cset = rcAllocContourSet();
    // Outlines may stray 1.3 cells from the raw border. The longest edge is 12 world units given
    // in cells: 48 at cell size 0.25.
    if (!k.cset || !rcBuildContours(&ctx, *k.chf, 1.3f, int(12 / cellSize_), *k.cset))
        return fail("building the navigation mesh failed");
    k.pmesh = rcAllocPolyMesh();
    if (!k.pmesh || !rcBuildPolyMesh(&ctx, *k.cset, DT_VERTS_PER_POLYGON, *k.pmesh))
        return fail("building the navigation mesh failed");
    k.dmesh = rcAllocPolyMeshDetail();
    if (!k.dmesh || !rcBuildPolyMeshDetail(&ctx, *k.pmesh, *k.chf, cellSize_ * 6, cellHeight_, *k.dmesh))
        return fail("building the navigation mesh failed");
    if (k.pmesh->npolys == 0) return fail("no walkable polygon came out of the triangles");
    // Detour's default filter passes only polygons with at least one flag set; left at 0, they
    // would be invisible to the queries.
    for (int i = 0; i < k.pmesh->npolys; ++i) k.pmesh->flags[i] = 1;

    dtNavMeshCreateParams p{};
    p.verts = k.pmesh->verts;
    p.vertCount = k.pmesh->nverts;
    p.polys = k.pmesh->polys;
    p.polyAreas = k.pmesh->areas;
    p.polyFlags = k.pmesh->flags;
    p.polyCount = k.pmesh->npolys;
    p.nvp = k.pmesh->nvp;
    p.detailMeshes = k.dmesh->meshes;
    p.detailVerts = k.dmesh->verts;
    p.detailVertsCount = k.dmesh->nverts;
    p.detailTris = k.dmesh->tris;
    p.detailTriCount = k.dmesh->ntris;
    // These three are in world units, unlike the cell counts handed to Recast above.
    p.walkableHeight = agentHeight_;
    p.walkableRadius = agentRadius_;
    p.walkableClimb = agentClimb_;
    rcVcopy(p.bmin, k.pmesh->bmin);
    rcVcopy(p.bmax, k.pmesh->bmax);
    p.cs = cellSize_;
    p.ch = cellHeight_;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) return fail("building the navigation mesh failed");
    std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
    // With DT_TILE_FREE_DATA a successful init hands the buffer to the mesh, which frees it along
    // with itself; until then it belongs to this function.
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return fail("building the navigation mesh failed");
    }
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
    // The query may use 2048 search nodes; a path search that runs out of them ends with a partial
    // path.
    if (!query || dtStatusFailed(query->init(mesh.get(), 2048))) return fail("building the navigation mesh failed");
    // The members are filled only after the last step that can fail, so they never hold a mesh
    // without its query.
    mesh_ = std::move(mesh);
    query_ = std::move(query);
    Built().push_back(this);
    return true;
}

}  // namespace engine
