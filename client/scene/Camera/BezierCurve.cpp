/*
 * Turns a parameter from 0 to 1 into a position and orientation on the path. length() sums the
 * sampled segment lengths; GetPointAt walks the segments, adding up each one's share of that
 * length until the parameter falls inside one, and GetPoint evaluates that segment. Two caches
 * save work: dirty guards _length, while version_, a transform mark and the points' matrices guard
 * the shares. SetDirty invalidates both.
 */
#include "client/scene/Camera/BezierCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "client/scene/Camera/BezierPoint.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TransformChanges.h"
#include "engine/math/Mathf.h"

using engine::Vector3;

namespace {

bool Alive(const BezierPoint* p) { return p && !p->IsDestroyed(); }

// The limit is on the squared length, so a handle shorter than 0.00001 counts as not set and
// lowers the degree of the segment.
bool HandleSet(Vector3 h) { return h.sqrMagnitude() >= 1e-10f; }

// Compares bits, so even 0 against -0 counts as a move; that costs one rebuild of the shares and
// nothing else.
bool SameMatrix(const engine::Matrix4x4& a, const engine::Matrix4x4& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

BezierPoint* BezierCurve::operator[](int index) const {
    if (index < 0 || index >= int(points.size())) return nullptr;
    return points[size_t(index)].Get();
}

// True means only that the index is in range; the reference stored there may still yield null.
bool BezierCurve::TryGetPointByIndex(int index, BezierPoint*& point) const {
    if (index < 0 || index >= int(points.size())) {
        point = nullptr;
        return false;
    }
    point = points[size_t(index)].Get();
    return true;
}

BezierPoint* BezierCurve::lastPt() const { return points.empty() ? nullptr : points.back().Get(); }

int BezierCurve::GetPointIndex(const BezierPoint* point) const {
    for (size_t i = 0; i < points.size(); ++i)
        if (points[i].Get() == point) return int(i);
    return -1;
}

void BezierCurve::SetDirty() {
    dirty = true;
    // length() clears the flag, but the counter only rises, so the share cache still notices an
    // edit when length() has run in between.
    ++version_;
}

void BezierCurve::SetClose(bool v) {
    if (v == _close) return;
    _close = v;
    SetDirty();
}

float BezierCurve::length() {
    if (dirty) {
        float sum = 0;
        for (size_t i = 0; i + 1 < points.size(); ++i)
            sum += ApproximateLength(points[i].Get(), points[i + 1].Get(), resolution);
        if (_close && !points.empty()) sum += ApproximateLength(points.back().Get(), points.front().Get(), resolution);
        _length = sum;
        dirty = false;
    }
    return _length;
}

void BezierCurve::AddPoint(BezierPoint* point) {
    points.emplace_back(point);
    SetDirty();
}

void BezierCurve::RemovePoint(const BezierPoint* point) {
    auto it = std::find_if(points.begin(), points.end(), [&](const auto& r) { return r.Get() == point; });
    if (it == points.end()) return;
    points.erase(it);
    SetDirty();
}

// The name uses the count before the point joins, so the fourth point is Point_03. Parenting comes
// before placing, because a local position is relative to the curve.
BezierPoint* BezierCurve::AddPointAt(Vector3 position, bool isLocal) {
    char name[32];
    std::snprintf(name, sizeof name, "Point_%02d", pointCount());
    engine::GameObject* go = engine::GameObject::Create(name);
    engine::Transform* t = go->transform();
    t->SetParent(transform(), false);
    if (isLocal) t->SetLocalPosition(position);
    else t->SetPosition(position);
    t->SetLocalRotation(engine::Quaternion::identity);
    t->SetLocalScale(Vector3{1, 1, 1});
    auto* point = go->AddComponent<BezierPoint>();
    if (!point) return nullptr;
    // This calls back into AddPoint, which appends the point and marks the curve dirty.
    point->SetCurve(this);
    return point;
}

void BezierCurve::ClearPoint() {
    for (auto& p : points)
        if (BezierPoint* point = p.Get()) engine::Object::Destroy(point->gameObject());
    points.clear();
}

// isLocal concerns the position alone; the handles are in the point's own space either way.
void BezierCurve::ModifyPoint(int index, Vector3 position, Vector3 handle1, Vector3 handle2, bool isLocal) {
    BezierPoint* p = (*this)[index];
    if (!p) return;
    if (isLocal) p->SetLocalPosition(position);
    else p->SetPosition(position);
    p->SetHandle1(handle1);
    // On a Connected point this call mirrors handle2 onto handle1, so handle2 wins when the two
    // are not opposite.
    p->SetHandle2(handle2);
}

// ---- evaluation ------------------------------------------------------------------------------------------------

Vector3 BezierCurve::GetPoint(const BezierPoint* p1, const BezierPoint* p2, float t, Vector3& direction) {
    const bool a1 = Alive(p1), a2 = Alive(p2);
    if (!a1) engine::Log::Error("p1 == null");
    if (!a2) engine::Log::Error("p2 == null");
    // A gone point is never read: the segment collapses onto the other one.
    if (!a1 || !a2) {
        const BezierPoint* other = a1 ? p1 : (a2 ? p2 : nullptr);
        direction = other ? other->direction() : Vector3{0, 0, 0};
        return other ? other->position() : Vector3{0, 0, 0};
    }
    direction = Vector3::Lerp(p1->direction(), p2->direction(), t);
    // The handles that face each other decide the degree: both set give a cubic, one a quadratic,
    // none a straight line.
    const bool out1 = HandleSet(p1->handle2()), in2 = HandleSet(p2->handle1());
    if (out1) {
        if (in2) return GetCubicCurvePoint(p1->position(), p1->globalHandle2(), p2->globalHandle1(), p2->position(), t);
        return GetQuadraticCurvePoint(p1->position(), p1->globalHandle2(), p2->position(), t);
    }
    if (in2) return GetQuadraticCurvePoint(p1->position(), p2->globalHandle1(), p2->position(), t);
    return GetLinearPoint(p1->position(), p2->position(), t);
}

Vector3 BezierCurve::GetCubicCurvePoint(Vector3 p1, Vector3 p2, Vector3 p3, Vector3 p4, float t) {
    t = engine::Mathf::Clamp01(t);
    const float u = 1 - t;
    // At t = 0.5 the four weights are 0.125, 0.375, 0.375 and 0.125; they add up to 1 at every t.
    return u * u * u * p1 + 3 * u * u * t * p2 + 3 * u * t * t * p3 + t * t * t * p4;
}

Vector3 BezierCurve::GetQuadraticCurvePoint(Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    t = engine::Mathf::Clamp01(t);
    const float u = 1 - t;
    return u * u * p1 + 2 * u * t * p2 + t * t * p3;
}

// Unlike the cubic and quadratic forms, t is not clamped, so values outside 0 to 1 extend the
// line.
Vector3 BezierCurve::GetLinearPoint(Vector3 p1, Vector3 p2, float t) { return p1 + (p2 - p1) * t; }

// Runs from p1 at t = 0 to p2 at t = 1; p0 and p3 only shape the tangents there.
Vector3 BezierCurve::GetCatmullRomCurvePoint(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 + (-1 * p0 + 3 * p1 - 3 * p2 + p3) * t3);
}

Vector3 BezierCurve::GetPoint(float t, std::span<const Vector3> pts) {
    const int n = int(pts.size());
    if (n == 0) return Vector3{0, 0, 0};
    const double tt = engine::Mathf::Clamp01(t);
    const int order = n - 1;
    double x = 0, y = 0, z = 0;
    for (int i = 0; i < n; ++i) {
        // i counts back from the last control point: with three points and t = 0.25 the last
        // weighs 0.0625, the middle 0.375 and the first 0.5625. std::pow(0, 0) is 1, so both ends
        // are met exactly.
        const double w = BinomialCoefficient(i, order) * std::pow(tt, order - i) * std::pow(1 - tt, i);
        const Vector3 p = pts[size_t(n - 1 - i)];
        x += w * p.x;
        y += w * p.y;
        z += w * p.z;
    }
    return Vector3{float(x), float(y), float(z)};
}

// A sum of straight chords, which tends to the curve's length from below as steps grow. 30 steps
// take 31 samples, the first of which adds 0.
float BezierCurve::ApproximateLength(const BezierPoint* p1, const BezierPoint* p2, int resolution) {
    // Fewer than one step would divide by zero.
    const int steps = std::max(resolution, 1);
    Vector3 last = Alive(p1) ? p1->position() : (Alive(p2) ? p2->position() : Vector3{0, 0, 0});
    Vector3 dir;
    float total = 0;
    for (int i = 0; i <= steps; ++i) {
        const Vector3 p = GetPoint(p1, p2, float(i) / float(steps), dir);
        total += (p - last).magnitude();
        last = p;
    }
    return total;
}

// 0 and 1 both give 1. A double holds up to 170! before it becomes infinite, where a 32-bit int
// would overflow after 12!.
double BezierCurve::Factoral(int n) {
    double r = 1;
    for (int i = 2; i <= n; ++i) r *= i;
    return r;
}

double BezierCurve::BinomialCoefficient(int i, int n) { return Factoral(n) / (Factoral(i) * Factoral(n - i)); }

// ---- the walk ------------------------------------------------------------------------------------------------

float BezierCurve::Share(size_t segment, float len) const {
    const size_t n = points.size();
    const BezierPoint* a = points[segment].Get();
    const BezierPoint* b = points[segment + 1 < n ? segment + 1 : 0].Get();
    return ApproximateLength(a, b, resolution) / len;
}

// Cheap tests come first: settings and counts, then the global transform mark. Only when that mark
// has changed are the points compared one by one.
bool BezierCurve::SharesValid(float len) {
    ShareCache& c = cache_;
    if (!c.valid || c.version != version_ || c.resolution != resolution || c.closed != _close || c.length != len ||
        c.ids.size() != points.size())
        return false;
    const uint64_t mark = engine::detail::LastTransformChangeMark();
    if (mark == c.transformMark) return true;
    // Something moved somewhere: only the points' own world matrices matter.
    for (size_t i = 0; i < points.size(); ++i) {
        const BezierPoint* p = points[i].Get();
        if (p != c.ids[i] || !p || !SameMatrix(p->transform()->localToWorldMatrix(), c.worlds[i])) return false;
    }
    // Taking over the new mark lets later calls skip the matrix comparison until some transform
    // changes again.
    c.transformMark = mark;
    return true;
}

bool BezierCurve::BuildShares(float len) {
    ShareCache& c = cache_;
    // Stays invalid until everything is filled, so leaving early on a gone point never exposes a
    // half-built cache.
    c.valid = false;
    const size_t n = points.size();
    c.ids.resize(n);
    c.worlds.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const BezierPoint* p = points[i].Get();
        // A gone point is reported at every evaluation, as the uncached walk does.
        if (!Alive(p)) return false;
        c.ids[i] = p;
        c.worlds[i] = p->transform()->localToWorldMatrix();
    }
    c.shares.resize(n);  // n - 1 open segments and the closing one
    for (size_t i = 0; i + 1 < n; ++i) c.shares[i] = Share(i, len);
    c.shares[n - 1] = _close ? Share(n - 1, len) : 0;
    c.version = version_;
    c.resolution = resolution;
    c.closed = _close;
    c.length = len;
    c.transformMark = engine::detail::LastTransformChangeMark();
    c.valid = true;
    return true;
}

Vector3 BezierCurve::GetPointAt(float t, Vector3& direction) {
    direction = Vector3{0, 0, 0};
    const size_t n = points.size();
    if (n == 0) return Vector3{0, 0, 0};
    const float len = length();
    auto at = [&](const BezierPoint* p) {
        if (!Alive(p)) return Vector3{0, 0, 0};
        direction = p->direction();
        return p->position();
    };
    // All points in one place: nothing to divide by.
    if (!(len > 0)) return at(points.front().Get());
    if (t <= 0) return at(points.front().Get());
    if (t >= 1) return at(points.back().Get());

    // If a point is gone the cache can't be built, and each share is computed when the walk asks
    // for it.
    const bool cached = SharesValid(len) || BuildShares(len);
    auto share = [&](size_t i) { return cached ? cache_.shares[i] : Share(i, len); };
    float acc = 0;
    for (size_t i = 0; i + 1 < n; ++i) {
        const float s = share(i);
        // With segments 3 and 1 long the shares are 0.75 and 0.25, so t = 0.8 lands 0.2 into the
        // second. s is above 0 here, because acc has not passed t.
        if (acc + s > t) return GetPoint(points[i].Get(), points[i + 1].Get(), (t - acc) / s, direction);
        acc += s;
    }
    if (_close) {
        // The closing segment takes all that remains, without a range test; if its share is 0, the
        // result is its end, the first point.
        const float s = share(n - 1);
        return GetPoint(points[n - 1].Get(), points[0].Get(), s > 0 ? (t - acc) / s : 1.0f, direction);
    }
    // Rounding can leave the shares adding up to slightly less than 1, so a t just below 1 may end
    // up here.
    return at(points.back().Get());
}
