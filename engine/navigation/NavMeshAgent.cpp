/*
 * Keeps agents standing on Detour meshes and walks them along planned paths. SetDestination and
 * SetVelocity only record a request; once a frame StepAll runs Step on the active agents, which
 * re-places an agent whose transform was moved, plans a due request, moves by set velocity, path
 * or fading velocity, and then writes the transform. position_ and the corridor's own position
 * must stay the same surface point, so movement goes through MoveTo and placement through PlaceAt.
 * Detach forgets path and velocity when the mesh stood on is no longer usable.
 */
#include "engine/navigation/NavMeshAgent.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/navigation/NavigationMesh.h"
#include "engine/navigation/NavigationTypes.h"

namespace engine {

namespace {

constexpr int kMaxPath = 256;
constexpr int kMaxCorners = 16;
// Slack in world units below which a distance counts as covered, so rounding does not keep an
// agent creeping.
constexpr float kArrived = 1e-4f;

std::vector<NavMeshAgent*>& Agents() {
    static auto* agents = new std::vector<NavMeshAgent*>();  // outlives the objects that leave it
    return *agents;
}
uint64_t g_hookedGeneration = UINT64_MAX;
int64_t g_steppedFrame = -1;  // the frame whose agents' step has run

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// NaN, infinity and negative values fail here, and the setters then keep the old value without a
// message.
bool FiniteSetting(float v) { return std::isfinite(v) && v >= 0; }

// The frame in which a request made now is served: this one while its agents' step is still to come.
int64_t ServingFrame() {
    // In frame 10, a request from a callback that runs before StepAll gets 10; one made after
    // StepAll has begun, or between frames, gets 11.
    const int64_t frame = Time::frameCount();
    return FrameLoop::Instance().inFrame() && g_steppedFrame != frame ? frame : frame + 1;
}

}  // namespace

// Reached through nav_, which keeps Detour types out of the header. The corridor buffer and the
// arrays Plan fills share the limit of 256 polygons.
struct NavMeshAgent::Nav {
    dtPathCorridor corridor;
    dtQueryFilter filter;  // every polygon carries flag 1
    Nav() { corridor.init(kMaxPath); }
};

NavMeshAgent::NavMeshAgent() : nav_(std::make_unique<Nav>()) { RegisterNavigationTypes(); }
NavMeshAgent::~NavMeshAgent() { Leave(); }

void NavMeshAgent::SetRadius(float v) {
    if (FiniteSetting(v)) radius_ = v;
}
void NavMeshAgent::SetHeight(float v) {
    if (FiniteSetting(v)) height_ = v;
}
void NavMeshAgent::SetAngularSpeed(float v) {
    if (FiniteSetting(v)) angularSpeed_ = v;
}
void NavMeshAgent::SetSpeed(float v) {
    if (FiniteSetting(v)) speed_ = v;
}
void NavMeshAgent::SetAcceleration(float v) {
    if (FiniteSetting(v)) acceleration_ = v;
}
void NavMeshAgent::SetStoppingDistance(float v) {
    if (FiniteSetting(v)) stoppingDistance_ = v;
}

// Registers StepAll once per reset generation of the frame loop. After a reset the remembered
// frame is cleared as well, since an old number could otherwise match a new frame and delay a
// request.
void NavMeshAgent::Hook() {
    FrameLoop& loop = FrameLoop::Instance();
    if (g_hookedGeneration == loop.resetGeneration()) return;
    g_hookedGeneration = loop.resetGeneration();
    g_steppedFrame = -1;
    // After the every-frame callbacks, before delayed calls, routines and late callbacks.
    loop.onUpdate.Add([] { NavMeshAgent::StepAll(Time::deltaTime()); });
}

void NavMeshAgent::Join() {
    Hook();
    // Awake and OnEnable both join; the slot check keeps an agent from being listed, and so
    // stepped, twice.
    if (slot_ != SIZE_MAX) return;
    slot_ = Agents().size();
    Agents().push_back(this);
}

// Removes in constant time by moving the last agent into the gap: leaving slot 1 of 4 puts the
// agent of slot 3 there. The agent's own slot_ is cleared last because it may itself be the last
// entry, and a second call then does nothing.
void NavMeshAgent::Leave() {
    if (slot_ == SIZE_MAX) return;
    auto& all = Agents();
    all[slot_] = all.back();
    all[slot_]->slot_ = slot_;
    all.pop_back();
    slot_ = SIZE_MAX;
}

void NavMeshAgent::Awake() {
    placePending_ = true;
    Join();
}
void NavMeshAgent::OnEnable() { Join(); }
void NavMeshAgent::OnDestroy() { Leave(); }

void NavMeshAgent::StepAll(float dt) {
    // Marked before the walk, so that ServingFrame sends requests made from here on to the next
    // frame.
    g_steppedFrame = Time::frameCount();
    auto& all = Agents();
    // Index walk: nothing here calls out, but a list that shrank is re-read each turn.
    for (size_t i = 0; i < all.size(); ++i) {
        NavMeshAgent* a = all[i];
        if (a->isActiveAndEnabled()) a->Step(dt);
    }
}

// Half extents of the search box: radius 0.5 and height 2 give 1, 2, 1. The floor of 0.05 keeps
// the box from collapsing when a setting is 0.
Vector3 NavMeshAgent::NearExtents() const {
    const float across = std::max(2 * radius_, 0.05f);
    return {across, std::max(height_, 0.05f), across};
}

// Compares the nearest point of each mesh by straight distance. The out parameters are written
// only for a find, so they keep their values when the answer is false.
bool NavMeshAgent::FindNearest(Vector3 p, Vector3 extents, NavigationMesh* only, NavigationMesh*& mesh,
                               uint32_t& ref, Vector3& at) const {
    const float center[3] = {p.x, p.y, p.z};
    const float half[3] = {extents.x, extents.y, extents.z};
    bool found = false;
    float best = 0;
    for (NavigationMesh* m : NavigationMesh::All()) {
        if (only && m != only) continue;
        dtNavMeshQuery* q = m->query();
        if (!q) continue;
        dtPolyRef r = 0;
        float pt[3];
        // Detour reports success with polygon 0 when the box holds nothing, so the reference needs
        // its own test.
        if (dtStatusFailed(q->findNearestPoly(center, half, &nav_->filter, &r, pt)) || r == 0) continue;
        const float d = Vector3::Distance(p, Vector3(pt[0], pt[1], pt[2]));
        if (found && d >= best) continue;
        found = true;
        best = d;
        mesh = m;
        ref = r;
        at = Vector3(pt[0], pt[1], pt[2]);
    }
    return found;
}

// Starts a fresh corridor of one polygon, which discards any planned route; a caller that wants to
// keep a path must plan again. The mesh must hold a built dtNavMesh.
void NavMeshAgent::PlaceAt(NavigationMesh* mesh, uint32_t ref, Vector3 at) {
    mesh_ = Ref<NavigationMesh>(mesh);
    meshData_ = mesh->navMesh();
    position_ = at;
    const float p[3] = {at.x, at.y, at.z};
    nav_->corridor.reset(ref, p);
}

// The const check for getters: unlike Attached it neither tests the corridor's polygon nor
// detaches.
bool NavMeshAgent::MeshHeld() const {
    NavigationMesh* m = mesh_.Get();
    return m && m->navMesh() && m->navMesh() == meshData_;
}

// Run before using the corridor or mesh_. Polygon references mean something only in the dtNavMesh
// that issued them, so a different mesh pointer or a reference no longer valid leads to Detach.
bool NavMeshAgent::Attached() {
    NavigationMesh* m = mesh_.Get();
    if (!m) return false;
    const dtNavMesh* nav = m->navMesh();
    if (nav && nav == meshData_ && m->query() && nav->isValidPolyRef(nav_->corridor.getFirstPoly())) return true;
    Detach();
    return false;
}

void NavMeshAgent::Detach() {
    mesh_ = Ref<NavigationMesh>();
    meshData_ = nullptr;
    pending_ = false;
    hasPath_ = false;
    path_.ClearCorners();
    velocity_ = Vector3::zero;
}

// Places lazily: the search runs only for a new agent or when the transform differs from what was
// last recorded in written_.
void NavMeshAgent::EnsurePlaced() {
    if (!gameObject()) return;
    // A transform moved by code takes the agent with it, onto the mesh below when there is one.
    if (hasWritten_ && transform()->position() != written_) placePending_ = true;
    if (!placePending_) return;
    placePending_ = false;
    const Vector3 from = transform()->position();
    const bool hadPath = hasPath_ || pending_;
    NavigationMesh* mesh = nullptr;
    uint32_t ref = 0;
    Vector3 at;
    // The search box is a cube, whose corners lie beyond the height: with height 2 a point in a
    // corner can be about 3.46 away and is refused by the distance test.
    if (!FindNearest(from, Vector3(height_, height_, height_), nullptr, mesh, ref, at) ||
        Vector3::Distance(from, at) > height_) {
        Detach();
        // Recording the position even on failure means an agent off the mesh searches again only
        // after its transform moves.
        written_ = from;
        hasWritten_ = true;
        return;
    }
    PlaceAt(mesh, ref, at);
    // written_ takes the transform's real position first, so FollowTransform writes only if the
    // surface point differs from it.
    written_ = from;
    hasWritten_ = true;
    FollowTransform();
    // PlaceAt cut the corridor to one polygon, so an active path is planned anew to the same
    // destination. A pending request is left for its own frame.
    if (hadPath && !pending_) Plan();
}

bool NavMeshAgent::isOnNavMesh() {
    EnsurePlaced();
    return Attached();
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    GameObject* go = gameObject();
    if (!Finite(target)) {
        Log::Error("NavMeshAgent.SetDestination: the destination is not finite", go);
        return false;
    }
    if (!isOnNavMesh()) {
        Log::Error("NavMeshAgent.SetDestination: agent not on a navigation mesh", go);
        return false;
    }
    NavigationMesh* mesh = nullptr;
    uint32_t ref = 0;
    Vector3 at;
    // Only the agent's own mesh is searched, since a Detour path cannot cross from one mesh to
    // another. destination_ becomes the point on the surface, not the raw target.
    if (!FindNearest(target, NearExtents(), mesh_.Get(), mesh, ref, at)) {
        Log::Error("NavMeshAgent.SetDestination: no path", go);
        return false;
    }
    destination_ = at;
    pending_ = true;
    requestFrame_ = ServingFrame();
    return true;
}

// Turns destination_ into a corridor and corners. pending_ is cleared first, so a failed plan is
// not tried again each frame; failure also drops the previous path.
bool NavMeshAgent::Plan() {
    pending_ = false;
    if (!Attached()) return false;
    dtNavMeshQuery* q = mesh_->query();
    dtPathCorridor& c = nav_->corridor;
    const float start[3] = {position_.x, position_.y, position_.z};
    const float goal[3] = {destination_.x, destination_.y, destination_.z};
    const float half[3] = {NearExtents().x, NearExtents().y, NearExtents().z};
    dtPolyRef endRef = 0;
    float end[3];
    dtPolyRef polys[kMaxPath];
    int n = 0;
    const dtPolyRef startRef = c.getFirstPoly();
    if (dtStatusFailed(q->findNearestPoly(goal, half, &nav_->filter, &endRef, end)) || endRef == 0 ||
        dtStatusFailed(q->findPath(startRef, endRef, start, end, &nav_->filter, polys, &n, kMaxPath)) || n == 0) {
        hasPath_ = false;
        path_.ClearCorners();
        return false;
    }
    // Short of the goal's polygon: walk to the nearest point of the last one reached.
    if (polys[n - 1] != endRef) {
        q->closestPointOnPoly(polys[n - 1], goal, end, nullptr);
        path_.status_ = NavMeshPathStatus::PathPartial;
    } else {
        path_.status_ = NavMeshPathStatus::PathComplete;
    }
    // setCorridor replaces the target and polygons but not the position, so reset has to set that
    // first.
    c.reset(startRef, start);
    c.setCorridor(end, polys, n);
    hasPath_ = true;
    RefreshCorners();
    return true;
}

// Rebuilds the corner list with the agent's position at index 0 and the next corner at index 1,
// the layout that steeringTarget and Steer rely on.
void NavMeshAgent::RefreshCorners() {
    path_.corners_.clear();
    if (!hasPath_) return;
    const NavMeshPathStatus status = path_.status_;
    float verts[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef refs[kMaxCorners];
    const int n = nav_->corridor.findCorners(verts, flags, refs, kMaxCorners, mesh_->query(), &nav_->filter);
    path_.corners_.push_back(position_);
    for (int i = 0; i < n; ++i) path_.corners_.emplace_back(verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]);
    // Corners past the first few: the target still ends the path.
    const float* t = nav_->corridor.getTarget();
    const Vector3 target(t[0], t[1], t[2]);
    if (path_.corners_.back() != target && (n == 0 || !(flags[n - 1] & DT_STRAIGHTPATH_END)))
        path_.corners_.push_back(target);
    path_.status_ = status;
}

float NavMeshAgent::remainingDistance() const {
    if (!MeshHeld()) return 0;
    if (pending_) return std::numeric_limits<float>::infinity();
    if (!hasPath_) return 0;
    float d = 0;
    for (size_t i = 1; i < path_.corners_.size(); ++i) d += Vector3::Distance(path_.corners_[i - 1], path_.corners_[i]);
    // An agent at rest at its stopping distance reads as within it, whatever the rounding of the corners' sum.
    if (d > stoppingDistance_ && d - stoppingDistance_ <= kArrived) return stoppingDistance_;
    return d;
}

Vector3 NavMeshAgent::steeringTarget() const {
    if (!hasPath_ || path_.corners_.size() < 2) return position_;
    return path_.corners_[1];
}

// Leaves velocity_ alone, so an agent in motion slows down through the fading branch of Step
// instead of halting at once.
void NavMeshAgent::ResetPath() {
    pending_ = false;
    hasPath_ = false;
    path_.ClearCorners();
    if (mesh_.Get()) {
        const float p[3] = {position_.x, position_.y, position_.z};
        nav_->corridor.reset(nav_->corridor.getFirstPoly(), p);
    }
}

void NavMeshAgent::SetVelocity(Vector3 v) {
    if (!Finite(v)) {
        Log::Error("NavMeshAgent.velocity: the velocity is not finite", gameObject());
        return;
    }
    velocity_ = v;
    // Names the one frame in which the velocity overrides steering; afterwards a path takes over
    // again or the velocity fades.
    velocityFrame_ = ServingFrame();
}

// Needs an attached agent, since mesh_ is used unchecked. The corridor slides the move along
// walls, so the point reached can fall short of the target and position_ is read back from it.
void NavMeshAgent::MoveTo(Vector3 target) {
    const float p[3] = {target.x, target.y, target.z};
    nav_->corridor.movePosition(p, mesh_->query(), &nav_->filter);
    const float* at = nav_->corridor.getPos();
    position_ = Vector3(at[0], at[1], at[2]);
    if (!hasPath_) {
        // Without a path the corridor is only the polygon stood on.
        nav_->corridor.reset(nav_->corridor.getFirstPoly(), at);
    }
}

// Acts at once and also on a stopped agent; the corners are rebuilt because the path now starts
// elsewhere.
void NavMeshAgent::Move(Vector3 offset) {
    if (!Finite(offset)) {
        Log::Error("NavMeshAgent.Move: the offset is not finite", gameObject());
        return;
    }
    if (!isOnNavMesh()) return;
    MoveTo(position_ + offset);
    if (hasPath_) RefreshCorners();
    FollowTransform();
}

bool NavMeshAgent::Warp(Vector3 point) {
    if (!Finite(point)) {
        Log::Error("NavMeshAgent.Warp: the point is not finite", gameObject());
        return false;
    }
    NavigationMesh* mesh = nullptr;
    uint32_t ref = 0;
    Vector3 at;
    if (!FindNearest(point, NearExtents(), nullptr, mesh, ref, at)) return false;
    // Cancels a waiting placement, which would otherwise override the warp at the next
    // EnsurePlaced. Clearing velocityFrame_ below likewise drops a velocity set for this or the
    // next frame.
    placePending_ = false;
    PlaceAt(mesh, ref, at);
    ResetPath();
    velocity_ = Vector3::zero;
    velocityFrame_ = -1;
    FollowTransform();
    return true;
}

void NavMeshAgent::FollowTransform() {
    if (!gameObject()) return;
    Transform* t = transform();
    if (!hasWritten_ || position_ != written_) t->SetPosition(position_);
    // Read back rather than copied from position_: the transform may return a slightly rounded
    // value, and EnsurePlaced would take the difference for a move made by code.
    written_ = t->position();
    hasWritten_ = true;
}

void NavMeshAgent::Steer(float dt) {
    RefreshCorners();
    const float remaining = remainingDistance();
    const float room = remaining - stoppingDistance_;
    if (stopped_ || room <= kArrived || path_.corners_.size() < 2) {
        velocity_ = Vector3::zero;
        return;
    }
    // Brake so as to come to rest at the stopping distance: v² = 2·a·room.
    const float braking = std::sqrt(2 * acceleration_ * room);
    const float desired = std::min(speed_, braking);
    const float s = std::min(desired, velocity_.magnitude() + acceleration_ * dt);
    // Capped by the room left, so a long frame cannot carry the agent past its stopping distance.
    float step = std::min(s * dt, room);
    // Along the corners, so that a corner is never cut into a wall.
    Vector3 at = position_;
    Vector3 dir;
    size_t passed = 0;  // corners walked past
    // Spends the step segment by segment: a step of 5 over segments of 3 and 4 reaches the first
    // corner, then goes 2/4 along the second. Velocity takes the direction of the first segment of
    // real length.
    for (size_t i = 1; i < path_.corners_.size() && step > 0; ++i) {
        const Vector3 seg = path_.corners_[i] - at;
        const float len = seg.magnitude();
        if (len <= kArrived) {
            passed = i;
            continue;
        }
        if (dir == Vector3::zero) dir = seg / len;
        if (step <= len) {
            at = at + seg * (step / len);
            step = 0;
        } else {
            at = path_.corners_[i];
            passed = i;
            step -= len;
        }
    }
    velocity_ = dir * s;
    MoveTo(at);
    // The corners ahead stay as they were (the next step asks the corridor again); the agent stands first.
    if (passed + 1 >= path_.corners_.size()) passed = path_.corners_.size() - 2;
    path_.corners_.erase(path_.corners_.begin(), path_.corners_.begin() + ptrdiff_t(passed));
    path_.corners_[0] = position_;
}

// Placement comes before planning, and planning before movement, so a request due now is already
// followed in this frame. A velocity set for this frame wins over the path and applies even when
// stopped.
void NavMeshAgent::Step(float dt) {
    EnsurePlaced();
    if (!Attached()) {
        velocity_ = Vector3::zero;
        return;
    }
    const int64_t frame = Time::frameCount();
    if (pending_ && requestFrame_ <= frame) Plan();
    if (velocityFrame_ == frame) {
        MoveTo(position_ + velocity_ * dt);
        if (hasPath_) RefreshCorners();
    } else if (hasPath_) {
        Steer(dt);
    } else if (!stopped_ && velocity_ != Vector3::zero) {
        // Left alone, a velocity set by code dies away at the agent's acceleration.
        const float s = std::max(0.0f, velocity_.magnitude() - acceleration_ * dt);
        velocity_ = velocity_.normalized() * s;
        if (s > 0) MoveTo(position_ + velocity_ * dt);
    } else {
        velocity_ = Vector3::zero;
    }
    if (updateRotation_ && gameObject()) {
        // Height is left out so the agent stays upright on slopes. Below a ground speed of 1e-4
        // the direction means little, so the old facing is kept.
        const Vector3 flat(velocity_.x, 0, velocity_.z);
        if (flat.sqrMagnitude() > 1e-8f) {
            Transform* t = transform();
            t->SetRotation(Quaternion::RotateTowards(t->rotation(), Quaternion::LookRotation(flat), angularSpeed_ * dt));
        }
    }
    FollowTransform();
}

}  // namespace engine
