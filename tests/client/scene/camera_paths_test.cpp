// Bezier camera paths: points and handles, evaluation along the length, the
// cached walk, bad curves, copies, and the camera that rides a path.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CameraFixture.h"
#include "client/scene/Camera/BezierCamera.h"
#include "client/scene/Camera/BezierCurve.h"
#include "client/scene/Camera/BezierPoint.h"
#include "client/scene/Camera/CameraComponents.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prototype.h"

namespace krel::test {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using Style = BezierPoint::HandleStyle;

// Builds Bezier paths from points and checks positions, directions and lengths along them, then
// lets a camera ride one. Curve() makes a path, GetPointAt() evaluates it by share of total
// length, and Walk() recomputes the same answer segment by segment as a reference. The curve's
// dirty flag ties the parts together: changing a handle, a direction or closure sets it, and
// length() measures again and clears it. A point moved through its transform is noticed at the
// next Step(). The rider tests need Start() as well, since the rider writes its pose to the camera
// module.
class CameraPathsTest : public CameraFixture {
protected:
    // Points join the path in list order, and an empty list gives a curve without points for the
    // edge cases.
    BezierCurve* Curve(std::initializer_list<Vector3> at) {
        auto* c = GameObject::Create("Path")->AddComponent<BezierCurve>();
        for (Vector3 p : at) c->AddPointAt(p, false);
        return c;
    }
    // The walk as described, segment shares measured afresh at every call.
    static Vector3 Walk(BezierCurve* c, float t, Vector3& dir) {
        // Needs at least one point, because front() and back() are read for t outside the open
        // range.
        const auto& p = c->GetPoints();
        const size_t n = p.size();
        const float len = c->length();
        // The comma expression fills dir first and then returns the position.
        if (t <= 0) return dir = p.front()->direction(), p.front()->position();
        if (t >= 1) return dir = p.back()->direction(), p.back()->position();
        float acc = 0;
        for (size_t i = 0; i + 1 < n; ++i) {
            // A segment's share is its length over the total. In a path of 40, a first segment of
            // 10 has share 0.25, so t = 0.1 lies 0.4 of the way along it.
            const float s = BezierCurve::ApproximateLength(p[i].Get(), p[i + 1].Get(), c->resolution) / len;
            // The comparison is strict, so a t exactly on a joint is left to the following
            // segment, at its start.
            if (acc + s > t) return BezierCurve::GetPoint(p[i].Get(), p[i + 1].Get(), (t - acc) / s, dir);
            acc += s;
        }
        // A closed path has one more segment, from the last point to the first. It takes whatever
        // t the open segments left over, without a further comparison.
        if (c->close()) {
            const float s = BezierCurve::ApproximateLength(p[n - 1].Get(), p[0].Get(), c->resolution) / len;
            return BezierCurve::GetPoint(p[n - 1].Get(), p[0].Get(), (t - acc) / s, dir);
        }
        // Rounding can leave the shares of an open path summing to slightly less than t; the last
        // point answers then.
        return dir = p.back()->direction(), p.back()->position();
    }
    void ExpectSameAsWalk(BezierCurve* c, const char* what) {
        for (float t : {0.01f, 0.2f, 0.37f, 0.5f, 0.74f, 0.99f}) {
            Vector3 d1, d2;
            // GetPointAt runs before Walk on purpose of order: Walk calls length(), which may
            // refresh the curve's measurements, so the other order could hide a stale cache.
            const Vector3 a = c->GetPointAt(t, d1), b = Walk(c, t, d2);
            // Compared exactly, without tolerance. The cached walk has to do the same arithmetic
            // as the fresh one, and a slightly outdated share would show up here.
            EXPECT_EQ(a.x, b.x) << what << " t=" << t;
            EXPECT_EQ(a.y, b.y) << what << " t=" << t;
            EXPECT_EQ(a.z, b.z) << what << " t=" << t;
            EXPECT_EQ(d1.x, d2.x) << what << " t=" << t;
            EXPECT_EQ(d1.y, d2.y) << what << " t=" << t;
        }
    }
    static bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
};

TEST_F(CameraPathsTest, TwoPlainPointsAreAStraightLineRunByDistance) {
    BezierCurve* c = Curve({{0, 0, 0}, {10, 0, 0}});
    // Just the second point has a direction, so the reported one grows linearly: at t = 0.25 the
    // position is {2.5, 0, 0} and the direction {0, 22.5, 0}.
    c->GetPoints()[1]->SetDirection({0, 90, 0});
    EXPECT_NEAR(c->length(), 10, 1e-4);
    // Asking for the length is what clears the flag.
    EXPECT_FALSE(c->dirty);
    for (float t : {0.1f, 0.25f, 0.5f, 0.9f}) {
        Vector3 dir;
        ExpectNear(c->GetPointAt(t, dir), {10 * t, 0, 0}, 1e-4f);
        ExpectNear(dir, {0, 90 * t, 0}, 1e-3f);
    }
    // Outside [0, 1]: the end points.
    Vector3 dir;
    ExpectNear(c->GetPointAt(-0.5f, dir), {0, 0, 0});
    ExpectNear(dir, {0, 0, 0});
    ExpectNear(c->GetPointAt(1.5f, dir), {10, 0, 0});
    ExpectNear(dir, {0, 90, 0});
    // Three points at uneven spacing: the parameter still follows distance.
    BezierCurve* d = Curve({{0, 0, 0}, {2, 0, 0}, {10, 0, 0}});
    // Shares are 2/10 and 8/10. For t = 0.6, (0.6 - 0.2) / 0.8 = 0.5 of the second segment gives x
    // = 6; splitting t evenly by segment count would give 3.6.
    ExpectNear(d->GetPointAt(0.1f, dir), {1, 0, 0}, 1e-4f);
    ExpectNear(d->GetPointAt(0.6f, dir), {6, 0, 0}, 1e-4f);
}

TEST_F(CameraPathsTest, AMovedPointObjectChangesTheLengthAfterItsFrameCheck) {
    BezierCurve* c = Curve({{0, 0, 0}, {10, 0, 0}});
    Step();  // the points record where they are
    EXPECT_NEAR(c->length(), 10, 1e-4);
    // Moves the transform directly, bypassing the curve, so nothing marks it dirty until the point
    // compares its position in the next frame.
    c->GetPoints()[1]->transform()->SetPosition({20, 0, 0});
    EXPECT_NEAR(c->length(), 10, 1e-4) << "the cached length until the point notices";
    Step();
    EXPECT_TRUE(c->dirty);
    EXPECT_NEAR(c->length(), 20, 1e-4);
    // Parameter-driven reads follow the live points even before the check.
    c->GetPoints()[1]->transform()->SetPosition({30, 0, 0});
    ExpectSameAsWalk(c, "moved within the frame");
}

TEST_F(CameraPathsTest, HandleStylesTieOrFreeTheHandles) {
    BezierCurve* c = Curve({{0, 0, 0}, {0, 0, 10}});
    BezierPoint* p = c->GetPoints()[0].Get();
    ASSERT_EQ(p->handleStyle, Style::Connected);
    // Called for its side effect of clearing the dirty flag, so that the check below proves the
    // handle write set it.
    c->length();
    p->SetHandle1({0, 1, 0});
    // Connected handles mirror each other through the point: writing one stores its negative in
    // the other.
    ExpectNear(p->handle2(), {0, -1, 0});
    EXPECT_TRUE(c->dirty);

    p->handleStyle = Style::Broken;
    p->SetHandle1({0, 2, 0});
    ExpectNear(p->handle2(), {0, -1, 0}, 1e-4f, "broken handles are independent");

    BezierPoint* q = c->GetPoints()[1].Get();
    // A point of style None has no handles. Writing one turns it into Broken, not Connected, so
    // the opposite handle stays zero.
    q->handleStyle = Style::None;
    q->SetHandle2({1, 0, 0});
    EXPECT_EQ(q->handleStyle, Style::Broken);
    ExpectNear(q->handle1(), {0, 0, 0});

    // The same value again changes nothing, not even the dirty flag.
    c->length();
    q->SetHandle2({1, 0, 0});
    q->SetDirection({0, 0, 0});
    EXPECT_FALSE(c->dirty);

    // World handles go through the point's transform both ways.
    q->transform()->SetLocalScale({2, 2, 2});
    // Handles are offsets in the point's own space: {1, 0, 0} scaled by 2 and added to the point
    // at {0, 0, 10}.
    ExpectNear(q->globalHandle2(), {2, 0, 10});
    // The way back subtracts the position and divides by the scale: {0, 4, 0} / 2.
    q->SetGlobalHandle2({0, 4, 10});
    ExpectNear(q->handle2(), {0, 2, 0});
}

TEST_F(CameraPathsTest, PointsAreNamedByTheirIndexAndMoveBetweenCurves) {
    BezierCurve* c = Curve({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    // Names use the zero-based index padded to two digits, so the fourth point is 03. Past 99 the
    // number simply grows to three digits.
    EXPECT_EQ(c->AddPointAt({3, 0, 0}, false)->gameObject()->name(), "Point_03");
    EXPECT_EQ(c->GetPoints()[0]->gameObject()->name(), "Point_00");
    while (c->pointCount() < 120) c->AddPointAt({0, 0, 0}, true);
    BezierPoint* last = c->AddPointAt({1, 2, 3}, true);
    EXPECT_EQ(last->gameObject()->name(), "Point_120");
    EXPECT_EQ(last->transform()->parent(), c->transform());
    ExpectNear(last->localPosition(), {1, 2, 3});
    EXPECT_EQ(c->lastPt(), last);
    EXPECT_EQ(c->GetPointIndex(last), 120);
    // Valid indices are 0 to 120 here; one past the end gives null and not an out-of-range read.
    EXPECT_EQ((*c)[121], nullptr);
    // Starts out non-null, so the failed lookup is seen to clear it.
    BezierPoint* got = last;
    EXPECT_FALSE(c->TryGetPointByIndex(-1, got));
    EXPECT_EQ(got, nullptr);
    EXPECT_TRUE(c->TryGetPointByIndex(3, got));
    EXPECT_EQ(got->gameObject()->name(), "Point_03");

    // A point given to another curve leaves the first.
    BezierCurve* other = Curve({});
    // One call has to update both sides: the point leaves the first list, joins the second and
    // refers to its new curve.
    last->SetCurve(other);
    EXPECT_EQ(c->pointCount(), 120);
    EXPECT_EQ(c->GetPointIndex(last), -1);
    EXPECT_EQ(other->GetPoints().size(), 1u);
    EXPECT_EQ(last->curve(), other);

    // The handles are written in order. {0, 1, 0} mirrors into handle 2, then {0, 0, 2} replaces
    // that and mirrors {0, 0, -2} back into handle 1.
    c->ModifyPoint(1, {5, 5, 5}, {0, 1, 0}, {0, 0, 2}, false);
    ExpectNear(c->GetPoints()[1]->position(), {5, 5, 5});
    ExpectNear(c->GetPoints()[1]->handle1(), {0, 0, -2}, 1e-4f, "connected: the second handle wins");
    c->ModifyPoint(500, {1, 1, 1}, {}, {}, false);  // no such point: nothing

    // Held through a Ref, which turns null when the object dies. A raw pointer could not be tested
    // after the Step() below.
    engine::Ref<GameObject> firstObj(c->GetPoints()[0]->gameObject());
    c->ClearPoint();
    EXPECT_EQ(c->pointCount(), 0);
    EXPECT_NE(firstObj.Get(), nullptr) << "destroyed at the end of the frame";
    Step();
    EXPECT_EQ(firstObj.Get(), nullptr);
}

TEST_F(CameraPathsTest, AClosedCurveRunsItsClosingSegment) {
    BezierCurve* c = Curve({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}});
    // Closing adds a segment, so the total length and the share of each existing segment change
    // with it.
    c->SetClose(true);
    EXPECT_TRUE(c->dirty);
    const float len = c->length();
    EXPECT_NEAR(len, 20 + std::sqrt(200.0f), 1e-3);
    Vector3 dir;
    // Past the two open segments the closing one takes over, back toward the start.
    const float t = (20 + std::sqrt(200.0f) / 2) / len;
    // The total is about 34.14 and t about 0.793. The open segments use up 0.586, which leaves
    // half of the closing share 0.414, the midpoint between {10, 0, 10} and the start.
    ExpectNear(c->GetPointAt(t, dir), {5, 0, 5}, 1e-3f);
    c->SetClose(false);
    // With the total back to 20, the same t means 15.86 along the path, or 5.86 into the second
    // segment.
    ExpectNear(c->GetPointAt(t, dir), {10, 0, t * 20 - 10}, 1e-3f, "open: the length without the closing segment");
}

TEST_F(CameraPathsTest, TheEvaluatorsMatchHandValues) {
    const Vector3 a{0, 0, 0}, b{1, 2, 0}, c{3, 2, 0}, d{4, 0, 0};
    // At one half the cubic weights are 1, 3, 3, 1 over 8: x = (3 + 9 + 4) / 8 = 2 and y = (6 + 6)
    // / 8 = 1.5.
    ExpectNear(BezierCurve::GetCubicCurvePoint(a, b, c, d, 0.5f), {2, 1.5f, 0});
    ExpectNear(BezierCurve::GetCubicCurvePoint(a, b, c, d, 2), d, 1e-4f, "clamped");
    // Quadratic weights at one half are 1, 2, 1 over 4, giving x = (2 + 4) / 4 and y = 4 / 4.
    ExpectNear(BezierCurve::GetQuadraticCurvePoint(a, b, d, 0.5f), {1.5f, 1, 0});
    ExpectNear(BezierCurve::GetQuadraticCurvePoint(a, b, d, -1), a);
    ExpectNear(BezierCurve::GetLinearPoint(a, d, 1.5f), {6, 0, 0}, 1e-4f, "the line is not clamped");
    // This curve passes through the two middle points; the outer two just shape it. At one half
    // the weights are -1, 9, 9, -1 over 16, so y = 36 / 16 = 2.25.
    ExpectNear(BezierCurve::GetCatmullRomCurvePoint(a, b, c, d, 0), b);
    ExpectNear(BezierCurve::GetCatmullRomCurvePoint(a, b, c, d, 1), c);
    ExpectNear(BezierCurve::GetCatmullRomCurvePoint(a, b, c, d, 0.5f), {2, 2.25f, 0});
    // Any degree: four points are the cubic, three the quadratic.
    ExpectNear(BezierCurve::GetPoint(0.3f, {a, b, c, d}), BezierCurve::GetCubicCurvePoint(a, b, c, d, 0.3f));
    ExpectNear(BezierCurve::GetPoint(0.3f, {a, b, d}), BezierCurve::GetQuadraticCurvePoint(a, b, d, 0.3f));
    // No points at all answers the origin.
    ExpectNear(BezierCurve::GetPoint(0.3f, std::span<const Vector3>{}), {0, 0, 0});
    // Degree 20: the weights still sum to one (no integer overflow).
    std::vector<Vector3> same(21, Vector3{1, 2, 3});
    ExpectNear(BezierCurve::GetPoint(0.4f, same), {1, 2, 3}, 1e-4f);
    // 20! is far beyond 32 bits but is still exactly representable as a double, so equality can be
    // demanded.
    EXPECT_DOUBLE_EQ(BezierCurve::Factoral(20), 2432902008176640000.0);
    EXPECT_DOUBLE_EQ(BezierCurve::Factoral(0), 1);
    // The chosen count comes first and the set size second: 2 out of 4 is 6.
    EXPECT_DOUBLE_EQ(BezierCurve::BinomialCoefficient(2, 4), 6);
    EXPECT_DOUBLE_EQ(BezierCurve::BinomialCoefficient(10, 20), 184756);
}

TEST_F(CameraPathsTest, HandlesBendTheSegmentAndTheCachedWalkStaysExact) {
    BezierCurve* c = Curve({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 5, 10}});
    auto& p = c->GetPoints();
    p[0]->SetHandle2({0, 3, 0});
    // p[1] is still connected, so this also sets its outgoing handle to {2, 0, -2}, which bends
    // the next segment.
    p[1]->SetHandle1({-2, 0, 2});
    p[2]->handleStyle = Style::Broken;
    p[2]->SetHandle1({0, 0, -3});
    p[3]->handleStyle = Style::Broken;
    p[3]->SetHandle1({0, 0, 2});  // no outgoing handle before it: quadratic into it
    p[3]->SetDirection({10, 20, 30});
    Vector3 dir;
    // Control points are the point plus its handle: {0, 0, 0} + {0, 3, 0} leaving and {10, 0, 0} +
    // {-2, 0, 2} arriving.
    ExpectNear(BezierCurve::GetPoint(p[0].Get(), p[1].Get(), 0.5f, dir),
               BezierCurve::GetCubicCurvePoint({0, 0, 0}, {0, 3, 0}, {8, 0, 2}, {10, 0, 0}, 0.5f));
    ExpectNear(BezierCurve::GetPoint(p[1].Get(), p[2].Get(), 0.5f, dir),
               BezierCurve::GetCubicCurvePoint({10, 0, 0}, {12, 0, -2}, {10, 0, 7}, {10, 0, 10}, 0.5f));
    // p[2] has a zero outgoing handle, so a single control point remains, {0, 5, 10} + {0, 0, 2},
    // and the segment is quadratic.
    ExpectNear(BezierCurve::GetPoint(p[2].Get(), p[3].Get(), 0.5f, dir),
               BezierCurve::GetQuadraticCurvePoint({10, 0, 10}, {0, 5, 12}, {0, 5, 10}, 0.5f));
    ExpectNear(dir, {5, 10, 15});
    ExpectSameAsWalk(c, "fresh");
    // Nothing changed since the previous run, so this one may answer from the cache and must still
    // match exactly.
    ExpectSameAsWalk(c, "cached");
    // Gives the last segment its second control point, which turns it from quadratic into cubic.
    p[2]->SetHandle2({0, 4, 0});
    ExpectSameAsWalk(c, "handle changed");
    // A plain field without a setter, so nothing marks the curve dirty. The cached shares have to
    // be recognised as measured at another resolution.
    c->resolution = 7;
    ExpectSameAsWalk(c, "resolution changed");
    c->transform()->SetLocalRotation(Quaternion::Euler(0, 40, 0));  // every handle turns with the parent
    // Marked by hand, because no Step() runs here to let the points notice that they moved.
    c->SetDirty();
    ExpectSameAsWalk(c, "parent turned");
    p[1]->transform()->SetLocalScale({1, 3, 1});  // same position, larger handles
    ExpectSameAsWalk(c, "point scaled");
    GameObject::Create("Elsewhere")->transform()->SetPosition({1, 1, 1});
    ExpectSameAsWalk(c, "something else moved");
}

TEST_F(CameraPathsTest, EmptyCollapsedAndBrokenCurvesAnswerWithoutNaN) {
    // Starts with a marker value, so a path that forgets to write the direction is caught.
    Vector3 dir{9, 9, 9};
    BezierCurve* empty = Curve({});
    ExpectNear(empty->GetPointAt(0.5f, dir), {0, 0, 0});
    ExpectNear(dir, {0, 0, 0});
    EXPECT_EQ(empty->length(), 0);

    // All points in one place: the first point and its direction, whatever t.
    BezierCurve* dot = Curve({{1, 2, 3}, {1, 2, 3}, {1, 2, 3}});
    // The positions coincide, so the differing directions are what tells which point answered.
    // With a total length of zero there is no share to divide by, and even t = 2 gives the first
    // point.
    dot->GetPoints()[0]->SetDirection({0, 10, 0});
    dot->GetPoints()[2]->SetDirection({0, 50, 0});
    for (float t : {-1.0f, 0.0f, 0.5f, 1.0f, 2.0f}) {
        ExpectNear(dot->GetPointAt(t, dir), {1, 2, 3});
        ExpectNear(dir, {0, 10, 0});
    }

    // A destroyed point is reported and never read: the other point answers.
    BezierCurve* c = Curve({{0, 0, 0}, {10, 0, 0}});
    BezierPoint* a = c->GetPoints()[0].Get();
    a->SetDirection({0, 5, 0});
    BezierPoint* b = c->GetPoints()[1].Get();
    // Destroyed at once, while the curve's list still holds the reference. Get() on that entry
    // then yields null, the case GetPoint has to handle.
    engine::Object::DestroyImmediate(b->gameObject());
    ExpectNear(BezierCurve::GetPoint(a, c->GetPoints()[1].Get(), 0.5f, dir), {0, 0, 0});
    ExpectNear(dir, {0, 5, 0});
    EXPECT_TRUE(log->Has(engine::LogType::Error, "p2 == null"));
    ExpectNear(BezierCurve::GetPoint(nullptr, a, 0.5f, dir), {0, 0, 0});
    EXPECT_TRUE(log->Has(engine::LogType::Error, "p1 == null"));
    ExpectNear(BezierCurve::GetPoint(nullptr, nullptr, 0.5f, dir), {0, 0, 0});
    ExpectNear(dir, {0, 0, 0});
    // Forces the length to be measured again with the dead point still in the list, so both the
    // measuring and the walk must cope with it.
    c->SetDirty();
    for (float t : {-1.0f, 0.3f, 0.7f, 1.0f}) EXPECT_TRUE(Finite(c->GetPointAt(t, dir))) << t;
    EXPECT_TRUE(Finite(dir));
    EXPECT_EQ(BezierCurve::ApproximateLength(a, a, 0), 0) << "no steps divide nothing";
}

TEST_F(CameraPathsTest, CopiesOfAPathReferToTheirOwnPoints) {
    RegisterCameraComponents();
    BezierCurve* c = Curve({{0, 0, 0}, {10, 0, 0}});
    // A value other than the default, so the copy can be seen to carry handle data and not just
    // the points.
    c->GetPoints()[1]->SetHandle1({0, 0, -2});
    GameObject* rider = GameObject::Create("Rider");
    // Placed under the path, so its _curve reference points inside the copied tree and must be
    // redirected to the copy. Left as it was, the new rider would follow the original path.
    rider->transform()->SetParent(c->transform(), false);
    rider->AddComponent<BezierCamera>()->_curve = c;
    GameObject* copy = engine::Instantiate(c->gameObject());
    ASSERT_NE(copy, nullptr);
    auto* cc = copy->GetComponent<BezierCurve>();
    ASSERT_NE(cc, nullptr);
    ASSERT_EQ(cc->pointCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(cc->GetPoints()[i]->gameObject()->transform()->parent(), copy->transform());
        EXPECT_EQ(cc->GetPoints()[i]->curve(), cc);
    }
    ExpectNear(cc->GetPoints()[1]->handle1(), {0, 0, -2});
    EXPECT_EQ(copy->transform()->Find("Rider")->GetComponent<BezierCamera>()->_curve.Get(), cc);
}

TEST_F(CameraPathsTest, ATemplateWiresCurvePointsAndTheRiderByReference) {
    RegisterCameraComponents();
    // The curve refers to ids 11 and 21, which are defined further down among the children.
    // References can therefore be resolved just after the objects of the template exist.
    auto proto = engine::Prototype::Load(R"({
      "format": "krel-template", "version": 1,
      "root": {"id": 1, "name": "Route",
        "components": [
          {"type": "BezierCurve", "id": 2, "fields": {"resolution": 12, "_close": false, "points": [{"ref": 11}, {"ref": 21}]}},
          {"type": "BezierCamera", "id": 3, "fields": {"_curve": {"ref": 2}, "_beginPercent": 0.5, "PercentTime": 3}}
        ],
        "children": [
          {"id": 10, "name": "Point_00", "components": [
            {"type": "BezierPoint", "id": 11, "fields": {"_curve": {"ref": 2}, "handleStyle": 1, "_handle2": [0, 0, 1]}}]},
          {"id": 20, "name": "Point_01", "transform": {"position": [0, 0, 8]}, "components": [
            {"type": "BezierPoint", "id": 21, "fields": {"_curve": {"ref": 2}, "_direction": [0, 90, 0]}}]}
        ]}})");
    ASSERT_NE(proto, nullptr);
    GameObject* route = engine::Instantiate(proto.get());
    ASSERT_NE(route, nullptr);
    auto* c = route->GetComponent<BezierCurve>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->resolution, 12);
    ASSERT_EQ(c->pointCount(), 2);
    // handleStyle 1 in the template is Broken, so _handle2 stands alone and handle 1 is not
    // mirrored from it.
    EXPECT_EQ(c->GetPoints()[0]->handleStyle, Style::Broken);
    EXPECT_EQ(c->GetPoints()[1]->curve(), c);
    EXPECT_EQ(c->GetPoints()[1]->gameObject()->transform()->parent(), route->transform());
    EXPECT_EQ(route->GetComponent<BezierCamera>()->_curve.Get(), c);
    EXPECT_EQ(route->GetComponent<BezierCamera>()->PercentTime, 3);
    Vector3 dir;
    // One handle makes the single segment quadratic: z = (2 * 1 + 8) / 4 = 2.5 at the middle.
    ExpectNear(c->GetPointAt(0.5f, dir), BezierCurve::GetQuadraticCurvePoint({0, 0, 0}, {0, 0, 1}, {0, 0, 8}, 0.5f), 1e-3f);
    ExpectNear(dir, {0, 45, 0}, 1e-3f);
}

// Adds a rider to the path tests. Its progress along the curve and the camera's pose are separate:
// the parameter moves over PercentTime, and the camera follows it over MoveTime.
class BezierCameraTest : public CameraPathsTest {
protected:
    // The curve is assigned right after the component is added, before the Step() in which the
    // rider takes its starting place.
    BezierCamera* Rider(BezierCurve* c) {
        auto* cam = GameObject::Create("Rider")->AddComponent<BezierCamera>();
        cam->_curve = c;
        return cam;
    }
};

TEST_F(BezierCameraTest, MoveToRunsTheParameterAndTheCameraCatchesUpInMoveTime) {
    CameraModule* m = Start();
    Step(0.1);
    BezierCurve* c = Curve({{0, 0, 0}, {10, 0, 0}});
    c->GetPoints()[1]->SetDirection({0, 90, 0});
    BezierCamera* cam = Rider(c);
    Step(0.1);  // starts at its first percentage
    ExpectNear(m->Pos(), {0, 0, 0});
    cam->MoveTo(1);
    // The step is the parameter's speed per second. At 0.5, a frame of 0.1 s advances it by 0.05,
    // so ten frames reach 0.5 and twenty reach the target 1.
    EXPECT_FLOAT_EQ(cam->_step, 0.5f);
    for (int i = 0; i < 10; ++i) Step(0.1);
    EXPECT_NEAR(cam->_curPercent, 0.5f, 1e-4);
    // The camera trails the path point.
    EXPECT_GT(m->Pos().x, 2.0f);
    // The path point is at x = 5 by now; the camera must have left the start without having caught
    // up.
    EXPECT_LT(m->Pos().x, 5.0f);
    for (int i = 0; i < 10; ++i) Step(0.1);
    EXPECT_NEAR(cam->_curPercent, 1, 1e-4);
    EXPECT_LT(m->Pos().x, 10 - 0.1f) << "still catching up when the parameter arrives";
    for (int i = 0; i < 5; ++i) Step(0.1);
    ExpectNear(m->Pos(), {10, 0, 0}, 1e-3f, "about MoveTime later");
    ExpectSameRotation(m->Rot(), Quaternion::Euler(0, 90, 0));
    // A frame of zero length must neither move the camera nor bring a division by zero into the
    // pose.
    Step(0);
    ExpectNear(m->Pos(), {10, 0, 0}, 1e-3f, "a zero frame changes nothing");
}

TEST_F(BezierCameraTest, SetPosAloneKeepsTheCameraOnItsPoint) {
    CameraModule* m = Start();
    Step(0.1);
    BezierCamera* cam = Rider(Curve({{0, 0, 0}, {10, 0, 0}}));
    // Set before the first Step(), because that is when the rider reads its starting percentage:
    // 0.2 of a length of 10 is x = 2.
    cam->_beginPercent = 0.2f;
    cam->MoveTime = 0;  // at once, never a division by zero
    Step(0.1);
    ExpectNear(m->Pos(), {2, 0, 0});
    cam->SetPos(0.5f);
    // Checked before any tick: SetPos writes the pose to the module itself. The ten frames that
    // follow show that the rider does not pull it back to an earlier target.
    ExpectNear(m->Pos(), {5, 0, 0});
    for (int i = 0; i < 10; ++i) Step(0.1);
    ExpectNear(m->Pos(), {5, 0, 0});
    EXPECT_FLOAT_EQ(cam->_curPercent, 0.5f);
    // With zero PercentTime there is no speed to compute, so the parameter must jump to 0.8 in the
    // next frame.
    cam->PercentTime = 0;
    cam->MoveTo(0.8f);
    Step(0.1);
    ExpectNear(m->Pos(), {8, 0, 0}, 1e-4f, "no percentage time: at once");
}

// Start() is deliberately not called. The rider then has no camera module, and MoveTo must leave
// its percentage at 0.
TEST_F(BezierCameraTest, NothingMovesWithoutAGameManager) {
    BezierCamera* cam = Rider(Curve({{0, 0, 0}, {10, 0, 0}}));
    cam->MoveTo(1);
    Step(0.1, 5);
    EXPECT_EQ(cam->_camModule, nullptr);
    EXPECT_EQ(cam->_curPercent, 0);
}

}  // namespace
}  // namespace krel::test
