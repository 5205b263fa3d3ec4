/*
 * Works out bounds, ray hits, nearest points and overlaps of solid collider shapes in world space.
 * Spheres and capsules have their own formulas; every other kind is treated as a box turned by
 * `rotation` about `center`. The ray tests expect a unit direction, so that the ray parameter is a
 * distance, and report no hit for a start inside the shape. Overlap compares two spheres directly
 * and runs GJK for other pairs, with Support supplying points and DoSimplex narrowing the search.
 * Nothing is kept between calls.
 */
#include "engine/physics/ShapeMath.h"

#include <cmath>
#include <limits>
#include <utility>

namespace engine::shape_math {

namespace {

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float Comp(Vector3 v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
Vector3 Axis(int i) { return i == 0 ? Vector3(1, 0, 0) : i == 1 ? Vector3(0, 1, 0) : Vector3(0, 0, 1); }

// Segment [a, b] parameter of the point nearest to p.
Vector3 ClosestOnSegment(Vector3 a, Vector3 b, Vector3 p) {
    Vector3 ab = b - a;
    float len2 = Vector3::Dot(ab, ab);
    // A segment of no length would divide by zero; its one point is the answer. The result is the
    // point itself, not the parameter: for (0,0,0) to (0,2,0) and p = (1,3,0), t is 6 / 4 = 1.5,
    // clamped to 1, which gives (0,2,0).
    if (len2 <= 0) return a;
    float t = Vector3::Dot(p - a, ab) / len2;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + ab * t;
}

// Entering hit of a ray against a sphere; false when it starts inside or misses.
bool RaySphere(Vector3 o, Vector3 d, Vector3 c, float r, float& t) {
    Vector3 m = o - c;
    float cc = Vector3::Dot(m, m) - r * r;
    if (cc <= 0) return false;  // inside or on the surface
    float b = Vector3::Dot(m, d);
    // Starting outside and moving away from the center, the ray cannot hit.
    if (b > 0) return false;
    float disc = b * b - cc;
    if (disc < 0) return false;
    // The smaller root of t² + 2bt + cc = 0, which has this form only for a unit direction. From 5
    // away, straight at a sphere of radius 1: cc = 24, b = -5, disc = 1, t = 4.
    t = -b - std::sqrt(disc);
    if (t < 0) t = 0;
    return true;
}

// Takes the nearest of up to three hits: the cylinder's side and the spheres at both ends. Sphere
// parts buried in the cylinder do no harm, because a ray from outside enters the side before it
// reaches them. The distance limit is left to RayShape.
bool RayCapsule(Vector3 o, Vector3 d, const ColliderShape& s, float& t, Vector3& n) {
    Vector3 a = s.p0, b = s.p1;
    float r = s.radius;
    // Inside: the origin lies within radius of the segment.
    Vector3 q = ClosestOnSegment(a, b, o);
    if ((o - q).sqrMagnitude() <= r * r) return false;
    Vector3 ab = b - a;
    float len = ab.magnitude();
    float best = std::numeric_limits<float>::infinity();
    if (len > 1e-7f) {
        Vector3 axis = ab / len;
        // The cylinder's side: the ray and the segment projected onto the axis' normal plane.
        Vector3 ao = o - a;
        Vector3 dp = d - axis * Vector3::Dot(d, axis);
        Vector3 op = ao - axis * Vector3::Dot(ao, axis);
        float A = Vector3::Dot(dp, dp);
        // A ray parallel to the axis cannot enter through the side, and A would be a zero divisor;
        // the end spheres decide.
        if (A > 1e-12f) {
            float B = Vector3::Dot(op, dp);
            float C = Vector3::Dot(op, op) - r * r;
            float disc = B * B - A * C;
            if (disc >= 0) {
                float tt = (-B - std::sqrt(disc)) / A;
                if (tt >= 0) {
                    float h = Vector3::Dot(ao + d * tt, axis);
                    // The formula describes an endless cylinder, so a hit counts only between the
                    // two ends. For a capsule from (0,0,0) to (0,2,0) with radius 1 and a ray from
                    // (-5,1,0) along +x: A = 1, B = -5, C = 24, tt = 4 and h = 1, which is
                    // accepted.
                    if (h >= 0 && h <= len) best = tt;
                }
            }
        }
    }
    float ts;
    if (RaySphere(o, d, a, r, ts) && ts < best) best = ts;
    if (RaySphere(o, d, b, r, ts) && ts < best) best = ts;
    if (!std::isfinite(best)) return false;
    t = best;
    Vector3 p = o + d * t;
    // The normal points away from the nearest point of the segment, which suits side and ends
    // alike.
    n = (p - ClosestOnSegment(a, b, p)).normalized();
    return true;
}

bool RayBox(Vector3 o, Vector3 d, const ColliderShape& s, float maxDistance, float& t, Vector3& n) {
    // In the box's own frame its faces line up with the axes. Turning keeps lengths, so the
    // distance found there holds in the world.
    Quaternion inv = Quaternion::Inverse(s.rotation);
    Vector3 lo = inv * (o - s.center);
    Vector3 ld = inv * d;
    Vector3 h = s.halfExtents;
    if (std::fabs(lo.x) <= h.x && std::fabs(lo.y) <= h.y && std::fabs(lo.z) <= h.z) return false;
    float tmin = -std::numeric_limits<float>::infinity(), tmax = std::numeric_limits<float>::infinity();
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        float oi = Comp(lo, i), di = Comp(ld, i), hi = Comp(h, i);
        // With no movement along this axis the ray is either between the two faces throughout or
        // never, and a division would be useless.
        if (std::fabs(di) < 1e-12f) {
            if (oi < -hi || oi > hi) return false;
            continue;
        }
        float t1 = (-hi - oi) / di, t2 = (hi - oi) / di;
        if (t1 > t2) std::swap(t1, t2);
        // The ray is inside the box once it has entered all three pairs of faces and left none, so
        // the latest entry and the earliest exit count. With half extents 1, from (-5,0.5,0) along
        // +x, x gives 4 and 6, y and z pass as parallel, and the hit is at 4 on the x axis.
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
        }
        if (t2 < tmax) tmax = t2;
        if (tmin > tmax) return false;
    }
    // A negative entry means that the box lies behind the start.
    if (axis < 0 || tmin < 0 || tmin > maxDistance) return false;
    t = tmin;
    // The face that was entered looks against the ray's movement on that axis.
    Vector3 ln = Axis(axis) * (Comp(ld, axis) > 0 ? -1.0f : 1.0f);
    n = s.rotation * ln;
    return true;
}

// The shape's farthest point along `d`, which need not be a unit vector. A zero `d` still gives a
// point of the shape, without a division by zero.
Vector3 Support(const ColliderShape& s, Vector3 d) {
    switch (s.kind) {
        case ColliderKind::Sphere: {
            float len = d.magnitude();
            return len > 0 ? s.center + d * (s.radius / len) : s.center;
        }
        case ColliderKind::Capsule: {
            float len = d.magnitude();
            Vector3 end = Vector3::Dot(s.p1 - s.p0, d) >= 0 ? s.p1 : s.p0;
            return len > 0 ? end + d * (s.radius / len) : end;
        }
        default: {
            Vector3 ld = Quaternion::Inverse(s.rotation) * d;
            Vector3 h = s.halfExtents;
            Vector3 lp(ld.x >= 0 ? h.x : -h.x, ld.y >= 0 ? h.y : -h.y, ld.z >= 0 ? h.z : -h.z);
            return s.center + s.rotation * lp;
        }
    }
}

// GJK's simplex step: keeps the part of the simplex nearest the origin and the next search direction; true
// when the simplex holds the origin.
bool DoSimplex(Vector3* pts, int& n, Vector3& d) {
    // Strictly positive: an origin exactly at right angles does not count as being on that side.
    auto same = [](Vector3 a, Vector3 b) { return Vector3::Dot(a, b) > 0; };
    if (n == 2) {
        Vector3 a = pts[1], b = pts[0];
        Vector3 ab = b - a, ao = -a;
        if (same(ab, ao)) {
            // This double cross product is perpendicular to ab and points from the line towards
            // the origin.
            d = Vector3::Cross(Vector3::Cross(ab, ao), ab);
            if (d.sqrMagnitude() < 1e-20f) return true;  // origin on the segment
        } else {
            // The origin lies behind the newest point a, so b cannot help and is dropped.
            pts[0] = a;
            n = 1;
            d = ao;
        }
        return false;
    }
    if (n == 3) {
        Vector3 a = pts[2], b = pts[1], c = pts[0];
        Vector3 ab = b - a, ac = c - a, ao = -a;
        Vector3 abc = Vector3::Cross(ab, ac);
        if (same(Vector3::Cross(abc, ac), ao)) {
            if (same(ac, ao)) {
                pts[0] = c;
                pts[1] = a;
                n = 2;
                d = Vector3::Cross(Vector3::Cross(ac, ao), ac);
            } else {
                pts[0] = b;
                pts[1] = a;
                n = 2;
                return DoSimplex(pts, n, d);
            }
        } else if (same(Vector3::Cross(ab, abc), ao)) {
            pts[0] = b;
            pts[1] = a;
            n = 2;
            return DoSimplex(pts, n, d);
        } else {
            float side = Vector3::Dot(abc, ao);
            if (std::fabs(side) < 1e-20f) return true;  // origin in the triangle
            if (side > 0) {
                d = abc;
            } else {
                // Swapping b and c turns the winding, so that the stored triangle's normal faces
                // the origin.
                pts[0] = b;
                pts[1] = c;
                pts[2] = a;
                d = -abc;
            }
        }
        if (d.sqrMagnitude() < 1e-20f) return true;
        return false;
    }
    // Tetrahedron a (newest), b, c, d.
    Vector3 a = pts[3], b = pts[2], c = pts[1], e = pts[0];
    Vector3 ao = -a;
    Vector3 abc = Vector3::Cross(b - a, c - a);
    Vector3 acd = Vector3::Cross(c - a, e - a);
    Vector3 adb = Vector3::Cross(e - a, b - a);
    // Faces point away from the fourth point.
    if (Vector3::Dot(abc, e - a) > 0) abc = -abc;
    if (Vector3::Dot(acd, b - a) > 0) acd = -acd;
    if (Vector3::Dot(adb, c - a) > 0) adb = -adb;
    // The origin is beyond this face, so the opposite point is dropped and the triangle is
    // examined in turn. Each recursion has fewer points, so it ends, and a false result leaves at
    // most three.
    if (same(abc, ao)) {
        pts[0] = c;
        pts[1] = b;
        pts[2] = a;
        n = 3;
        return DoSimplex(pts, n, d);
    }
    if (same(acd, ao)) {
        pts[0] = e;
        pts[1] = c;
        pts[2] = a;
        n = 3;
        return DoSimplex(pts, n, d);
    }
    if (same(adb, ao)) {
        pts[0] = b;
        pts[1] = e;
        pts[2] = a;
        n = 3;
        return DoSimplex(pts, n, d);
    }
    return true;
}

}  // namespace

Bounds ShapeBounds(const ColliderShape& s) {
    Bounds b;
    switch (s.kind) {
        case ColliderKind::Sphere:
            b.center = s.center;
            b.extents = Vector3(s.radius, s.radius, s.radius);
            break;
        case ColliderKind::Capsule: {
            Vector3 mn = Vector3::Min(s.p0, s.p1), mx = Vector3::Max(s.p0, s.p1);
            Vector3 r(s.radius, s.radius, s.radius);
            b.SetMinMax(mn - r, mx + r);
            break;
        }
        default: {
            // Extents of a turned box: |R| h per world axis.
            Vector3 ax = s.rotation * Vector3(1, 0, 0), ay = s.rotation * Vector3(0, 1, 0),
                    az = s.rotation * Vector3(0, 0, 1);
            Vector3 h = s.halfExtents;
            b.center = s.center;
            // Half extents of 1 turned 45 degrees about y give about 1.41 on x and z, and 1 on y.
            b.extents = Abs(ax) * h.x + Abs(ay) * h.y + Abs(az) * h.z;
            break;
        }
    }
    return b;
}

// `distance` and `normal` are written only on a hit. A hit exactly at maxDistance counts.
bool RayShape(Vector3 origin, Vector3 dir, float maxDistance, const ColliderShape& s, float& distance,
              Vector3& normal) {
    float t = 0;
    switch (s.kind) {
        case ColliderKind::Sphere:
            if (!RaySphere(origin, dir, s.center, s.radius, t) || t > maxDistance) return false;
            normal = (origin + dir * t - s.center).normalized();
            distance = t;
            return true;
        case ColliderKind::Capsule: {
            Vector3 n;
            if (!RayCapsule(origin, dir, s, t, n) || t > maxDistance) return false;
            distance = t;
            normal = n;
            return true;
        }
        default:
            return RayBox(origin, dir, s, maxDistance, distance, normal);
    }
}

Vector3 ClosestPoint(const ColliderShape& s, Vector3 p) {
    switch (s.kind) {
        case ColliderKind::Sphere: {
            Vector3 v = p - s.center;
            float len = v.magnitude();
            // Returning here also keeps a zero length out of the division below when p is at the
            // center.
            if (len <= s.radius) return p;
            return s.center + v * (s.radius / len);
        }
        case ColliderKind::Capsule: {
            Vector3 q = ClosestOnSegment(s.p0, s.p1, p);
            Vector3 v = p - q;
            float len = v.magnitude();
            if (len <= s.radius) return p;
            return q + v * (s.radius / len);
        }
        default: {
            Quaternion inv = Quaternion::Inverse(s.rotation);
            Vector3 l = inv * (p - s.center);
            Vector3 h = s.halfExtents;
            if (std::fabs(l.x) <= h.x && std::fabs(l.y) <= h.y && std::fabs(l.z) <= h.z) return p;
            // Clamping each local coordinate gives the nearest point: with half extents 1,
            // (3,0.5,0) becomes (1,0.5,0).
            Vector3 c(std::fmin(std::fmax(l.x, -h.x), h.x), std::fmin(std::fmax(l.y, -h.y), h.y),
                      std::fmin(std::fmax(l.z, -h.z), h.z));
            return s.center + s.rotation * c;
        }
    }
}

bool Overlap(const ColliderShape& a, const ColliderShape& b) {
    // Cheap exact answers where they exist.
    if (a.kind == ColliderKind::Sphere && b.kind == ColliderKind::Sphere) {
        float r = a.radius + b.radius;
        // Touching counts as overlap: radii 1 and 2 with centers 3 apart compare 9 with 9.
        return (a.center - b.center).sqrMagnitude() <= r * r;
    }
    // A point of the set of all differences between a point of a and a point of b. The shapes
    // share a point exactly when that set holds the origin.
    auto support = [&](Vector3 d) { return Support(a, d) - Support(b, -d); };
    Vector3 d = a.center - b.center;
    if (d.sqrMagnitude() < 1e-12f) d = Vector3(1, 0, 0);
    Vector3 pts[4];
    int n = 0;
    pts[n++] = support(d);
    d = -pts[0];
    if (d.sqrMagnitude() < 1e-20f) return true;
    for (int iter = 0; iter < 64; ++iter) {
        Vector3 p = support(d);
        // Even the farthest point along d falls short of the origin, so d separates the shapes.
        if (Vector3::Dot(p, d) < 0) return false;
        // Four places are enough, because DoSimplex leaves at most three points whenever the loop
        // goes on.
        pts[n++] = p;
        if (DoSimplex(pts, n, d)) return true;
        if (d.sqrMagnitude() < 1e-20f) return true;
    }
    // No separating direction found in time: the shapes touch within rounding.
    return true;
}

}  // namespace engine::shape_math
