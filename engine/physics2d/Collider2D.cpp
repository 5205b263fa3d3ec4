/*
 * Keeps the list of enabled 2D colliders, sorted by instance id, and answers point and segment
 * queries on a single collider. Both queries ask WorldCircle first; when it declines, they collect
 * WorldOutlines and walk the polygon edges. The derived shapes supply only that geometry, built
 * through ToWorld on each query, so a moved transform or changed offset takes effect without any
 * update call.
 */
#include "engine/physics2d/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Physics2DTypes.h"

namespace engine {

namespace {
std::vector<Collider2D*>& Listed() {
    static auto* all = new std::vector<Collider2D*>();  // outlives the objects that leave it
    return *all;
}
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Crossing of segments p + t r and q + u s; t in [0, 1].
bool SegmentCross(Vector2 p, Vector2 r, Vector2 q, Vector2 s, float& t) {
    // Parallel, collinear and zero-length segments count as not crossing, which also keeps the
    // divisions below away from zero. The caller may read t only after a true result.
    float d = Cross(r, s);
    if (std::fabs(d) < 1e-12f) return false;
    Vector2 qp = q - p;
    t = Cross(qp, s) / d;
    float u = Cross(qp, r) / d;
    return t >= 0 && t <= 1 && u >= 0 && u <= 1;
}
}  // namespace

Collider2D::Collider2D() { RegisterPhysics2DTypes(); }
Collider2D::~Collider2D() {
    // Covers an object destroyed while still listed, so that All() keeps no dangling pointer.
    if (listed_) std::erase(Listed(), this);
}

void Collider2D::OnEnable() {
    if (listed_) return;
    listed_ = true;
    // Creation order: instance ids grow with creation.
    auto& all = Listed();
    // With ids 3 and 9 listed, enabling id 5 inserts it between them; a collider that is disabled
    // and enabled again regains its old place.
    auto at = std::upper_bound(all.begin(), all.end(), this, [](const Collider2D* a, const Collider2D* b) {
        return a->GetInstanceID() < b->GetInstanceID();
    });
    all.insert(at, this);
}
void Collider2D::OnDisable() {
    if (!listed_) return;
    listed_ = false;
    std::erase(Listed(), this);
}
const std::vector<Collider2D*>& Collider2D::All() { return Listed(); }

Vector2 Collider2D::ToWorld(Vector2 local) const {
    // The offset is added before the transform, so it scales and rotates with the object: offset
    // (1, 0) under scale 2 moves the shape by 2.
    Vector3 p = transform()->TransformPoint(Vector3(local.x + offset_.x, local.y + offset_.y, 0));
    return Vector2(p.x, p.y);
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    Vector2 c;
    float r;
    if (WorldCircle(c, r)) return (point - c).sqrMagnitude() <= r * r;
    std::vector<std::vector<Vector2>> outlines;
    WorldOutlines(outlines);
    bool inside = false;
    for (const auto& path : outlines) {
        size_t n = path.size();
        if (n < 3) continue;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            Vector2 a = path[i], b = path[j];
            // On an edge counts as inside.
            Vector2 ab = b - a, ap = point - a;
            // The cross product is the distance from the edge's line times the edge length, so for
            // edges longer than 1 the tolerance is a distance of 1e-6. The dot products limit the
            // match to the edge itself.
            if (std::fabs(Cross(ab, ap)) <= 1e-6f * std::max(1.0f, ab.magnitude()) &&
                Vector2::Dot(ap, ab) >= 0 && Vector2::Dot(ap, ab) <= Vector2::Dot(ab, ab))
                return true;
            // The half-open test on y counts a vertex shared by two edges once and skips
            // horizontal edges, which would divide by zero.
            if ((a.y > point.y) != (b.y > point.y) && point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
    }
    return inside;
}

bool Collider2D::Segment(Vector2 a, Vector2 b, float& fraction, Vector2& normal) const {
    Vector2 d = b - a;
    if (OverlapPoint(a)) {
        fraction = 0;
        normal = d.sqrMagnitude() > 0 ? -d.normalized() : Vector2(0, 0);
        return true;
    }
    Vector2 c;
    float r;
    if (WorldCircle(c, r)) {
        Vector2 m = a - c;
        // Solves |m + d t| = r for t. From (-3, 0) to (1, 0) against a unit circle at the origin:
        // A = 16, B = -12, C = 8, disc = 16, t = (12 - 4) / 16 = 0.5, the point (-1, 0).
        float A = Vector2::Dot(d, d), B = Vector2::Dot(m, d), C = Vector2::Dot(m, m) - r * r;
        float disc = B * B - A * C;
        if (A <= 0 || disc < 0) return false;
        float t = (-B - std::sqrt(disc)) / A;
        if (t < 0 || t > 1) return false;
        fraction = t;
        normal = (a + d * t - c).normalized();
        return true;
    }
    std::vector<std::vector<Vector2>> outlines;
    WorldOutlines(outlines);
    bool found = false;
    for (const auto& path : outlines) {
        size_t n = path.size();
        // A path of two points has no inside but can still be crossed, hence the lower limit than
        // in OverlapPoint.
        if (n < 2) continue;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            float t;
            if (!SegmentCross(a, d, path[j], path[i] - path[j], t) || (found && t >= fraction)) continue;
            found = true;
            fraction = t;
            Vector2 e = path[i] - path[j];
            Vector2 nrm = Vector2(e.y, -e.x).normalized();
            // Turned against the segment's direction, so the winding of the path does not matter.
            normal = Vector2::Dot(nrm, d) > 0 ? -nrm : nrm;
        }
    }
    return found;
}

void BoxCollider2D::WorldOutlines(std::vector<std::vector<Vector2>>& out) const {
    Vector2 h = size_ * 0.5f;
    out.push_back({ToWorld({-h.x, -h.y}), ToWorld({h.x, -h.y}), ToWorld({h.x, h.y}), ToWorld({-h.x, h.y})});
}

bool CircleCollider2D::WorldCircle(Vector2& center, float& radius) const {
    center = ToWorld(Vector2(0, 0));
    Vector3 s = transform()->lossyScale();
    radius = std::fabs(radius_) * std::max(std::fabs(s.x), std::fabs(s.y));
    return true;
}

void PolygonCollider2D::SetPathCount(int n) { paths_.resize(size_t(std::max(0, n))); }
std::vector<Vector2> PolygonCollider2D::GetPath(int index) const {
    if (index < 0 || size_t(index) >= paths_.size()) return {};
    return paths_[size_t(index)];
}
void PolygonCollider2D::SetPath(int index, std::vector<Vector2> points) {
    if (index < 0) return;
    // Skipped indices become empty paths, which both queries pass over.
    if (size_t(index) >= paths_.size()) paths_.resize(size_t(index) + 1);
    paths_[size_t(index)] = std::move(points);
}
void PolygonCollider2D::SetPoints(std::vector<Vector2> points) { SetPath(0, std::move(points)); }

void PolygonCollider2D::WorldOutlines(std::vector<std::vector<Vector2>>& out) const {
    for (const auto& path : paths_) {
        std::vector<Vector2> w;
        w.reserve(path.size());
        for (Vector2 p : path) w.push_back(ToWorld(p));
        out.push_back(std::move(w));
    }
}

}  // namespace engine
