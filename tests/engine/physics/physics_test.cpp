/*
 * Builds colliders in an engine scene and checks ray, line and closest-point queries, trigger
 * contacts and template loading against numbers worked out by hand. Make and Box place a collider
 * on a new object, the tests then question it through the static Physics calls, and Step from the
 * fixture advances frames where time matters. One test has no fixed numbers: it compares the
 * Physics query with a plain loop over the colliders. TriggerTest adds a walker that moves through
 * a trigger area while Recorder handlers append to one shared event list, so the order of the list
 * is the order of the calls. The trigger query setting is global and is put back after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/Mesh.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prototype.h"
#include "engine/scene/TemplateWriter.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using krel::test::EngineFixture;

namespace {

constexpr float kEps = 1e-4f;
// Sine and cosine of 45 degrees, about 0.7071: the size of each non-zero component of a unit
// normal that points diagonally between two axes.
const float kS = std::sqrt(0.5f);

void ExpectNear(Vector3 a, Vector3 b, float eps = kEps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Position and layer are set before the component is added, so the collider starts out where the
// test wants it. The result is a plain pointer; tests reach the object again through gameObject().
template <class T>
T* Make(const char* name, Vector3 pos, int layer = 0) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    go->SetLayer(layer);
    return go->AddComponent<T>();
}

BoxCollider* Box(const char* name, Vector3 pos, Vector3 size = Vector3(1, 1, 1), int layer = 0) {
    auto* b = Make<BoxCollider>(name, pos, layer);
    b->SetSize(size);
    return b;
}

}  // namespace

class PhysicsTest : public EngineFixture {
protected:
    // The setting is static and outlives a test. LayersTriggersAndRaysFromInsideChooseWhatIsHit
    // leaves it false, so without this reset later tests in the same process would miss triggers.
    void TearDown() override {
        Physics::SetQueriesHitTriggers(true);
        EngineFixture::TearDown();
    }
};

// The shapes stand 20 units apart along x, so each ray can meet only the one it is aimed at. Every
// case checks point, normal and distance, then repeats the ray 0.001 short of the expected
// distance, which catches a hit reported beyond the allowed length.
TEST_F(PhysicsTest, RaysHitEachShapeAtTheHandComputedPointNormalAndDistance) {
    struct Case {
        const char* name;
        Vector3 origin, direction;
        Vector3 point, normal;
        float distance;
    };
    // A box turned 45 degrees about y.
    BoxCollider* turned = Box("Turned", Vector3(0, 0, 10), Vector3(2, 2, 2));
    turned->transform()->SetEulerAngles(Vector3(0, 45, 0));
    // A sphere whose radius takes the largest scale axis (3).
    auto* sphere = Make<SphereCollider>("Sphere", Vector3(20, 0, 5));
    sphere->SetRadius(1);
    sphere->transform()->SetLocalScale(Vector3(1, 3, 1));
    // A capsule along y: segment y in [-0.5, 0.5] around (40, 0, 5), radius 0.5.
    auto* capsule = Make<CapsuleCollider>("Capsule", Vector3(40, 0, 5));
    capsule->SetRadius(0.5f);
    capsule->SetHeight(2);
    // A mesh collider standing for its unit mesh box, scaled twice.
    auto* mesh = Make<MeshCollider>("Mesh", Vector3(60, 0, 10));
    // The scale is set before the mesh exists, so the collider has to combine both when it is
    // queried: bounds of size 1 scaled by 2 reach 1 from the centre, which puts the front face at
    // z = 10 - 1 = 9.
    mesh->transform()->SetLocalScale(Vector3(2, 2, 2));
    mesh->SetSharedMesh(AssetHandle<Mesh>(std::make_shared<Mesh>(
        nlohmann::json{{"bounds", {{"center", {0, 0, 0}}, {"size", {1, 1, 1}}}}})));

    // The turned box points an edge at the ray, sqrt(2) before its centre. Moving sideways by 0.3
    // on a 45 degree face pushes the entry back by the same 0.3: 10 + 0.3 - 1.4142 = 8.8858.
    const float z = 10 + 0.3f - std::sqrt(2.0f);
    // The ray passes 1 above the centre of a sphere of radius 3, so it enters sqrt(9 - 1) = 2.8284
    // before the centre, at about 2.1716. Dividing the offset from the centre by 3 gives the unit
    // normal in the table.
    const float cz = 5 - std::sqrt(8.0f);
    const Case cases[] = {
        {"box face", {0.3f, 0, 0}, {0, 0, 1}, {0.3f, 0, z}, {kS, 0, -kS}, z},
        {"sphere", {20, 1, 0}, {0, 0, 1}, {20, 1, cz}, Vector3(0, 1, cz - 5) / 3.0f, cz},
        {"capsule side", {40, 0.25f, 0}, {0, 0, 1}, {40, 0.25f, 4.5f}, {0, 0, -1}, 4.5f},
        {"capsule cap", {40, 5, 5}, {0, -1, 0}, {40, 1, 5}, {0, 1, 0}, 4},
        // Aimed at the top cap's centre: it enters half a radius before it.
        {"capsule cap, slanted", {37, 3.5f, 5}, Vector3(1, -1, 0), Vector3(40 - 0.5f * kS, 0.5f + 0.5f * kS, 5),
         {-kS, kS, 0}, 3 * std::sqrt(2.0f) - 0.5f},
        {"scaled mesh box", {60, 0.5f, 0}, {0, 0, 1}, {60, 0.5f, 9}, {0, 0, -1}, 9},
    };
    // The slanted case passes a direction of length sqrt(2), yet its expected distance is in world
    // units: 3 * 1.4142 to the cap's centre less the radius 0.5, about 3.7426. A query that
    // skipped normalizing the direction would fail here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.origin, c.direction, hit, 100));
        ExpectNear(hit.point, c.point);
        ExpectNear(hit.normal, c.normal);
        EXPECT_NEAR(hit.distance, c.distance, kEps);
        // Just short of the collider misses it.
        EXPECT_FALSE(Physics::Raycast(c.origin, c.direction, c.distance - 1e-3f));
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0.3f, 0, 0), Vector3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider, turned);
    EXPECT_EQ(hit.transform(), turned->transform());
    // No Rigidbody was added to the box's object, so the hit has none to report.
    EXPECT_EQ(hit.rigidbody(), nullptr);
}

// Both boxes lie on the z axis, with front faces at 4.5 and 9.5. Whichever filter removes the near
// one, the ray must carry on to the far one instead of reporting nothing.
TEST_F(PhysicsTest, LayersTriggersAndRaysFromInsideChooseWhatIsHit) {
    BoxCollider* near = Box("Near", Vector3(0, 0, 5), Vector3(1, 1, 1), 8);
    BoxCollider* far = Box("Far", Vector3(0, 0, 10));
    RaycastHit hit;
    // A layer left out of the mask is missed.
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, hit, 100, ~(1 << 8)));
    EXPECT_EQ(hit.collider, far);
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, hit));
    EXPECT_EQ(hit.collider, near);
    // "Ignore Raycast" is left out by default.
    near->gameObject()->SetLayer(Physics::kIgnoreRaycastLayer);
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, hit));
    EXPECT_EQ(hit.collider, far);
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, hit, 100, Physics::AllLayers));
    EXPECT_EQ(hit.collider, near);
    // Back to the default layer, so that the checks below depend on the ray's start and on
    // triggers alone.
    near->gameObject()->SetLayer(0);

    // A ray from inside a box hits only what lies beyond it.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 5), Vector3::forward, hit));
    EXPECT_EQ(hit.collider, far);
    // The start is z = 5 and the far box's face is at 10 - 0.5 = 9.5, which leaves 4.5.
    EXPECT_NEAR(hit.distance, 4.5f, kEps);

    // Triggers are hit unless a call or the global setting leaves them out.
    near->SetIsTrigger(true);
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, hit));
    EXPECT_EQ(hit.collider, near);
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, hit, 100, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, far);
    // From here on the global setting is off. The last call shows that an explicit Collide wins
    // over it, just as Ignore won over the setting while it was on.
    Physics::SetQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, hit));
    EXPECT_EQ(hit.collider, far);
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, hit, 100, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider, near);
}

// C is created first but is the farthest, so a result in creation order would fail. B1 and B2
// share a place, which leaves creation order as the only thing to tell them apart.
TEST_F(PhysicsTest, AllHitsComeNearestFirstWithTiesInCreationOrder) {
    BoxCollider* c = Box("C", Vector3(0, 0, 9));
    BoxCollider* a = Box("A", Vector3(0, 0, 3));
    BoxCollider* b1 = Box("B1", Vector3(0, 0, 6));
    BoxCollider* b2 = Box("B2", Vector3(0, 0, 6));
    std::vector<RaycastHit> hits = Physics::RaycastAll(Ray(Vector3::zero, Vector3::forward), 100);
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].collider, a);
    EXPECT_EQ(hits[1].collider, b1);
    EXPECT_EQ(hits[2].collider, b2);
    EXPECT_EQ(hits[3].collider, c);
    // Unit boxes centred at z = 6 have their front face at 5.5.
    EXPECT_NEAR(hits[1].distance, 5.5f, kEps);
    // The nearest single hit takes the older of two at one distance.
    a->SetEnabled(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, hit));
    EXPECT_EQ(hit.collider, b1);
    // Disabled colliders and those on inactive objects are never hit.
    b1->gameObject()->SetActive(false);
    hits = Physics::RaycastAll(Vector3::zero, Vector3::forward);
    // Left are B2 at 5.5 and C at 8.5; A is disabled and B1's object is inactive.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider, b2);
    // A collider that moved is hit where it is now.
    c->transform()->SetPosition(Vector3(0, 0, 2));
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, hit));
    EXPECT_EQ(hit.collider, c);
    EXPECT_NEAR(hit.distance, 1.5f, kEps);
    // Growing the depth to 3 moves the front face from 1.5 to 2 - 1.5 = 0.5 without any change to
    // the transform, so a shape change alone must also reach the query.
    c->SetSize(Vector3(1, 1, 3));
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, hit));
    EXPECT_NEAR(hit.distance, 0.5f, kEps);
    // C was the nearest hit just before, so a stale entry for the destroyed collider would show up
    // at once in the next ray.
    Object::DestroyImmediate(c->gameObject());
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, hit));
    EXPECT_EQ(hit.collider, b2);
}

TEST_F(PhysicsTest, AFullBufferHoldsTheNearestHits) {
    // Created far to near, so that creation order would keep the wrong ones.
    std::vector<BoxCollider*> boxes;
    for (int i = 20; i >= 1; --i) boxes.push_back(Box("B", Vector3(0, 0, float(i) * 2)));
    std::vector<RaycastHit> buffer(16);
    // All 20 boxes are within 100, the farthest face being at 39.5, so the buffer's 16 places are
    // the only limit.
    int n = Physics::RaycastNonAlloc(Ray(Vector3::zero, Vector3::forward), buffer, 100);
    ASSERT_EQ(n, 16);
    // Hit i belongs to the box centred at (i + 1) * 2: the first is at 1.5 and the last one kept
    // at 31.5. The order is checked along with the choice.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(buffer[size_t(i)].distance, float(i + 1) * 2 - 0.5f, kEps) << i;
    std::vector<RaycastHit> none;
    // A buffer without room gives a count of 0, although boxes lie in the ray's path.
    EXPECT_EQ(Physics::RaycastNonAlloc(Ray(Vector3::zero, Vector3::forward), none, 100), 0);
}

TEST_F(PhysicsTest, ALineCastStopsAtTheObstacleBetweenItsEnds) {
    Box("Focus", Vector3::zero);  // a ray from the centre starts inside it
    // The wall is 0.5 thick around z = -4, so the side facing the start is at -3.75 and its normal
    // points back along +z.
    BoxCollider* wall = Box("Wall", Vector3(0, 0, -4), Vector3(4, 4, 0.5f), 9);
    Box("Behind", Vector3(0, 0, -12));
    RaycastHit hit;
    // The mask holds only layer 9. The segment is 8 long, so it ends before the box at -12 as
    // well.
    ASSERT_TRUE(Physics::Linecast(Vector3::zero, Vector3(0, 0, -8), hit, 1 << 9));
    EXPECT_EQ(hit.collider, wall);
    ExpectNear(hit.point, Vector3(0, 0, -3.75f));
    ExpectNear(hit.normal, Vector3(0, 0, 1));
    // The segment ends before the obstacle.
    EXPECT_FALSE(Physics::Linecast(Vector3::zero, Vector3(0, 0, -3), 1 << 9));
    // Equal ends give no direction to cast along; the answer is a plain false.
    EXPECT_FALSE(Physics::Linecast(Vector3(1, 1, 1), Vector3(1, 1, 1)));
}

TEST_F(PhysicsTest, ClosestPointsLieOnTheSurfaceOrAreThePointInside) {
    BoxCollider* box = Box("Box", Vector3(10, 0, 0), Vector3(2, 2, 2));
    // A quarter turn maps a cube onto itself, so the box still spans 9 to 11 in x and -1 to 1 in y
    // and z, while the query has to go through the rotation and back.
    box->transform()->SetEulerAngles(Vector3(0, 90, 0));
    auto* capsule = Make<CapsuleCollider>("Capsule", Vector3(0, 0, 10));
    auto* sphere = Make<SphereCollider>("Sphere", Vector3(0, 10, 0));
    ExpectNear(Physics::ClosestPoint(Vector3(14, 0.5f, 0), *box), Vector3(11, 0.5f, 0));
    // Each axis is clamped by itself: x from 14 to 11, y from 5 to 1 and z from 5 to 1, which
    // gives a corner.
    ExpectNear(Physics::ClosestPoint(Vector3(14, 5, 5), *box), Vector3(11, 1, 1));
    ExpectNear(Physics::ClosestPoint(Vector3(10.5f, 0.2f, -0.3f), *box), Vector3(10.5f, 0.2f, -0.3f));
    // From the capsule's side the point lies on its radius; beyond its end, on the cap.
    ExpectNear(capsule->ClosestPoint(Vector3(3, 0.2f, 10)), Vector3(0.5f, 0.2f, 10));
    // Neither the capsule nor the sphere is given a size here, so these numbers also fix the
    // defaults: capsule radius 0.5 and height 2, whose top is at y = 1, and sphere radius 0.5.
    ExpectNear(capsule->ClosestPoint(Vector3(0, 5, 10)), Vector3(0, 1, 10));
    ExpectNear(capsule->ClosestPoint(Vector3(0.1f, 0.1f, 10)), Vector3(0.1f, 0.1f, 10));
    ExpectNear(sphere->ClosestPoint(Vector3(0, 10, -3)), Vector3(0, 10, -0.5f));
    // Bounds follow the transform.
    ExpectNear(box->bounds().min(), Vector3(9, -1, -1));
    ExpectNear(capsule->bounds().size(), Vector3(1, 2, 1));
}

// Bad input must not throw, must leave the caller's hit as it was and must log its reason without
// flooding the log. The box in front of the origin would be hit by a valid forward ray, so a false
// here comes from the check of the input.
TEST_F(PhysicsTest, BadRaysAndMeshlessCollidersGiveTheirLinesAndNoHit) {
    Box("Box", Vector3(0, 0, 5));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        Vector3 origin, direction;
        float distance;
        const char* line;
    };
    const Case cases[] = {
        {"NaN origin", {nan, 0, 0}, {0, 0, 1}, 10, "the origin is not finite"},
        {"infinite origin", {0, -inf, 0}, {0, 0, 1}, 10, "the origin is not finite"},
        {"NaN direction", {0, 0, 0}, {0, nan, 1}, 10, "the direction is not finite"},
        {"infinite direction", {0, 0, 0}, {0, 0, inf}, 10, "the direction is not finite"},
        {"zero direction", {0, 0, 0}, {0, 0, 0}, 10, "the direction is zero"},
        {"negative distance", {0, 0, 0}, {0, 0, 1}, -1, "the distance is negative"},
        {"NaN distance", {0, 0, 0}, {0, 0, 1}, nan, "the distance is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log->Clear();
        RaycastHit hit;
        // A marker value: if a refused ray wrote to the hit, 123 would be gone.
        hit.distance = 123;
        // Three calls in one frame, to show that repeats of the same complaint are held back; the
        // count of 1 below depends on it.
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(Physics::Raycast(c.origin, c.direction, hit, c.distance));
        EXPECT_EQ(hit.collider, nullptr);
        EXPECT_EQ(hit.distance, 123);
        EXPECT_TRUE(Physics::RaycastAll(c.origin, c.direction, c.distance).empty());
        std::vector<RaycastHit> buffer(4);
        EXPECT_EQ(Physics::RaycastNonAlloc(Ray(c.origin, c.direction), buffer, c.distance), 0);
        // One line per calling site and frame.
        EXPECT_EQ(log->CountPart(std::string("Physics.Raycast: ") + c.line), 1u);
        EXPECT_EQ(log->CountPart(std::string("Physics.RaycastAll: ") + c.line), 1u);
        // Moves on to the next frame, where the same complaint may be logged again.
        Step();
        EXPECT_FALSE(Physics::Raycast(c.origin, c.direction, hit, c.distance));
        EXPECT_EQ(log->CountPart(std::string("Physics.Raycast: ") + c.line), 2u);
    }
    // An unlimited ray is fine.
    EXPECT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, inf));
    // A mesh collider without a mesh (or without bounds) is no collider: one warning, no hit.
    Object::DestroyImmediate(GameObject::Find("Box"));
    // Drops the lines of the cases above, so that only the meshless warning is counted.
    log->Clear();
    auto* mesh = Make<MeshCollider>("Meshless", Vector3(0, 0, 5));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Physics::Raycast(Vector3::zero, Vector3::forward));
    EXPECT_EQ(log->CountPart("no mesh; it counts as no collider"), 1u);
    // With no shape to measure against, the point comes back unchanged.
    ExpectNear(mesh->ClosestPoint(Vector3(1, 2, 3)), Vector3(1, 2, 3));
    // This mesh has vertices but no bounds, so the box has to be worked out from them: corners at
    // -1 and 1 around z = 5 put the front face at 4.
    mesh->SetSharedMesh(AssetHandle<Mesh>(std::make_shared<Mesh>(nlohmann::json{{"vertices", {-1, -1, -1, 1, 1, 1}}})));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, hit));
    EXPECT_NEAR(hit.distance, 4, kEps);
}

// Checks the Physics query against a direct Raycast on each live collider, first on a fresh scene
// and then after moves, disabling and removals. A collider missing from the query's own
// bookkeeping, or left behind in it, changes the number of hits.
TEST_F(PhysicsTest, TheTreeAnswersAsATestOfEveryColliderWouldAfterMovesAndRemovals) {
    // A fixed seed, so a failing ray can be met again on the next run.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-50, 50), size(0.2f, 6), unit(-1, 1);
    std::vector<Collider*> all;
    for (int i = 0; i < 300; ++i) {
        Vector3 p(pos(rng), pos(rng) * 0.2f, pos(rng));
        if (i % 3 == 0) {
            auto* s = Make<SphereCollider>("S", p);
            s->SetRadius(size(rng) * 0.5f);
            all.push_back(s);
        } else if (i % 3 == 1) {
            auto* c = Make<CapsuleCollider>("C", p);
            // In this branch i is 1, 4, 7, 10 and so on, so i % 2 alternates and the capsules lie
            // along two different axes.
            c->SetDirection(i % 2);
            all.push_back(c);
        } else {
            BoxCollider* b = Box("B", p, Vector3(size(rng), size(rng), size(rng)));
            b->transform()->SetEulerAngles(Vector3(unit(rng) * 90, unit(rng) * 90, 0));
            all.push_back(b);
        }
    }
    // Takes rng by reference, so the second call continues the sequence and casts fresh rays.
    auto check = [&](int rays) {
        for (int r = 0; r < rays; ++r) {
            Vector3 o(pos(rng), pos(rng) * 0.2f, pos(rng));
            Vector3 d(unit(rng), unit(rng) * 0.3f, unit(rng));
            // Skips directions shorter than about 0.03, which are too close to the zero direction
            // that a query refuses.
            if (d.sqrMagnitude() < 1e-3f) continue;
            Ray ray(o, d);
            std::vector<RaycastHit> hits = Physics::RaycastAll(ray, 80, Physics::AllLayers);
            std::vector<std::pair<float, Collider*>> expected;
            for (Collider* c : all) {
                RaycastHit h;
                // The collider's own Raycast is asked directly, so the active and enabled test has
                // to be made here to match what Physics leaves out.
                if (c->isActiveAndEnabled() && c->Raycast(ray, h, 80)) expected.emplace_back(h.distance, c);
            }
            // Compares distances only; the default order of pairs would fall back to comparing
            // pointers on ties.
            std::stable_sort(expected.begin(), expected.end(),
                             [](auto& a, auto& b) { return a.first < b.first; });
            // Inside a lambda a failed ASSERT leaves only the lambda. It also guards the loop
            // below, which indexes both lists by the same i.
            ASSERT_EQ(hits.size(), expected.size()) << r;
            // Grazing hits far away differ in the last float digits between the two paths.
            for (size_t i = 0; i < hits.size(); ++i) EXPECT_NEAR(hits[i].distance, expected[i].first, 2e-3f);
        }
    };
    check(200);
    // Move half of them far, disable a few, destroy a few: the tree keeps up.
    for (size_t i = 0; i < all.size(); i += 2) all[i]->transform()->SetPosition(Vector3(pos(rng), 0, pos(rng)));
    for (size_t i = 1; i < all.size(); i += 7) all[i]->SetEnabled(false);
    for (size_t i = 3; i < all.size(); i += 11) {
        Object::DestroyImmediate(all[i]->gameObject());
        // Overwrites the destroyed pointer with the last one and shrinks the list, so that check
        // does not touch a dead collider. The list is no longer in creation order after this,
        // which is harmless as only distances are compared.
        all[i] = all.back();
        all.pop_back();
    }
    check(200);
}

// --- trigger contacts ----------------------------------------------------------

namespace {

// Writes each trigger call as "self verb other", for example "Area enter Walker". The list is
// borrowed and must be set before the first contact, because Note uses the pointer unchecked.
struct Recorder : Behaviour, TriggerHandler {
    std::vector<std::string>* out = nullptr;
    bool throws = false;
    std::function<void(Collider*)> onStay;
    void Note(const char* what, Collider* other) {
        // Reads the other object's name during the call, so even the exit for a destroyed walker
        // has to arrive with a collider whose name can still be read.
        out->push_back(gameObject()->name() + " " + what + " " + other->gameObject()->name());
    }
    void OnTriggerEnter(Collider* other) override {
        // Throws before noting anything, so a throwing recorder leaves no enter line; its stay and
        // exit are still recorded.
        if (throws) throw std::runtime_error("handler failed");
        Note("enter", other);
    }
    void OnTriggerStay(Collider* other) override {
        Note("stay", other);
        // Runs after the note, so the list shows the stay even when the hook disables the other
        // side.
        if (onStay) onStay(other);
    }
    void OnTriggerExit(Collider* other) override { Note("exit", other); }
};

int Count(const std::vector<std::string>& v, const std::string& s) { return int(std::count(v.begin(), v.end(), s)); }

}  // namespace

class TriggerTest : public PhysicsTest {
protected:
    // The area spans -1 to 1 and the walker's radius is 0.5, so they overlap while the walker's x
    // is between -1.5 and 1.5. Starting at -3.1 with steps of 0.25 keeps every position clear of
    // an exact touch. The list is cleared because one test runs SetUp several times on the same
    // fixture.
    void SetUp() override {
        PhysicsTest::SetUp();
        events.clear();
        Time::SetFixedDeltaTime(1.0f / 64);
        trigger = Box("Area", Vector3::zero, Vector3(2, 2, 2));
        trigger->SetIsTrigger(true);
        trigger->gameObject()->AddComponent<Recorder>()->out = &events;
        capsule = Make<CapsuleCollider>("Walker", Vector3(-3.1f, 0, 0));
        capsule->gameObject()->AddComponent<Recorder>()->out = &events;
        // A contact needs a Rigidbody on one side at least; being kinematic, this one goes where
        // Walk puts it.
        body = capsule->gameObject()->AddComponent<Rigidbody>();
        body->SetIsKinematic(true);
    }
    // One fixed step per frame; the walker moves 0.25 before each.
    void Walk(int steps) {
        for (int i = 0; i < steps; ++i) {
            // Moving before the step lets that step's contact test see the new position.
            capsule->transform()->SetPosition(capsule->transform()->position() + Vector3(0.25f, 0, 0));
            Step(1.0 / 64);
        }
    }

public:
    // Public because the case lambdas reach these through a TriggerTest reference, which protected
    // access would not allow from the derived test class.
    BoxCollider* trigger = nullptr;
    CapsuleCollider* capsule = nullptr;
    Rigidbody* body = nullptr;
    std::vector<std::string> events;
};

TEST_F(TriggerTest, AKinematicCapsuleThroughATriggerGivesEnterStaysAndExit) {
    // After step n the walker is at -3.1 + 0.25 * n: step 7 gives -1.35 and enters, step 18 gives
    // 1.4 and is the last overlap, step 19 gives 1.65 and exits. Step 26 ends well outside.
    Walk(26);
    // Overlapping at x = -1.35 ... 1.4: twelve steps.
    EXPECT_EQ(Count(events, "Area enter Walker"), 1);
    EXPECT_EQ(Count(events, "Walker enter Area"), 1);
    // The step that enters sends no stay, so twelve overlapping steps give eleven.
    EXPECT_EQ(Count(events, "Area stay Walker"), 11);
    EXPECT_EQ(Count(events, "Walker stay Area"), 11);
    EXPECT_EQ(Count(events, "Area exit Walker"), 1);
    EXPECT_EQ(Count(events, "Walker exit Area"), 1);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.front(), "Area enter Walker");
    EXPECT_EQ(events.back(), "Walker exit Area");
}

// A disabled collider leaves its object active, so both sides hear the exit. A deactivated or
// destroyed walker hears nothing, and only the area is told.
TEST_F(TriggerTest, AContactEndsOnceWhenOneSideIsDisabledDeactivatedOrDestroyed) {
    struct Case {
        const char* name;
        std::function<void(TriggerTest&)> end;
        std::vector<std::string> exits;  // who hears the exit
    };
    const Case cases[] = {
        {"trigger disabled", [](TriggerTest& t) { t.trigger->SetEnabled(false); }, {"Area exit Walker", "Walker exit Area"}},
        {"walker deactivated", [](TriggerTest& t) { t.capsule->gameObject()->SetActive(false); }, {"Area exit Walker"}},
        {"walker destroyed", [](TriggerTest& t) { Object::DestroyImmediate(t.capsule->gameObject()); }, {"Area exit Walker"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the scene for each case, as the one before has disabled or destroyed part of
        // it. The last SetUp is matched by the fixture's own TearDown.
        TearDown();
        SetUp();
        // Fourteen steps bring the walker to x = 0.4.
        Walk(14);  // inside
        ASSERT_EQ(Count(events, "Area enter Walker"), 1);
        events.clear();
        c.end(*this);
        Step(1.0 / 64);
        // The second step would reveal a repeated exit or a late stay, since the whole list is
        // compared.
        Step(1.0 / 64);
        EXPECT_EQ(events, c.exits);
    }
}

TEST_F(TriggerTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
    auto* bad = trigger->gameObject()->AddComponent<Recorder>();
    // Needed although its enter throws: at step 8 the stay call writes to the list.
    bad->out = &events;
    bad->throws = true;
    // Created after the first recorder: runs second, then a third still hears.
    auto* third = trigger->gameObject()->AddComponent<Recorder>();
    third->out = &events;
    Walk(8);
    // Entry comes at step 7. The first and third recorders on the area note it, and the one
    // between them throws.
    EXPECT_EQ(Count(events, "Area enter Walker"), 2);
    EXPECT_EQ(Count(events, "Walker enter Area"), 1);
    EXPECT_TRUE(log->HasPart("handler failed"));
}

TEST_F(TriggerTest, AHandlerMayDisableTheOtherSideMidStep) {
    // Step 7 enters and step 8 brings the first stay. The area's handler runs first and disables
    // the walker's collider before the walker's own stay is due.
    trigger->gameObject()->GetComponent<Recorder>()->onStay = [](Collider* other) { other->SetEnabled(false); };
    Walk(10);
    EXPECT_EQ(Count(events, "Area stay Walker"), 1);
    // The walker's own stay of that step is not sent after its exit.
    EXPECT_EQ(Count(events, "Walker stay Area"), 0);
    EXPECT_EQ(Count(events, "Area exit Walker"), 1);
    EXPECT_EQ(Count(events, "Walker exit Area"), 1);
}

// The same 26 steps that give a full enter, stay and exit elsewhere give nothing once the only
// body is gone.
TEST_F(TriggerTest, NoRigidBodyOnEitherSideGivesNoContact) {
    Object::DestroyImmediate(body);
    Walk(26);
    EXPECT_TRUE(events.empty());
    // A body on the trigger's side is enough.
    trigger->gameObject()->AddComponent<Rigidbody>();
    capsule->transform()->SetPosition(Vector3(-3.1f, 0, 0));
    Walk(8);
    EXPECT_EQ(Count(events, "Area enter Walker"), 1);
}

// At (1.6, 1.6) the ball's bounds reach down to 0.8, inside the area's edge at 1, but the corner
// (1, 1) is 0.6 * 1.4142 = 0.8485 away, more than the radius 0.8.
TEST_F(TriggerTest, ExactOverlapIsUsedNotBounds) {
    // A sphere whose bounds touch the box's corner region but whose surface does not.
    auto* ball = Make<SphereCollider>("Ball", Vector3(1.6f, 1.6f, 0));
    ball->SetRadius(0.8f);
    ball->gameObject()->AddComponent<Rigidbody>();
    ball->gameObject()->AddComponent<Recorder>()->out = &events;
    Step(1.0 / 64);
    EXPECT_EQ(Count(events, "Ball enter Area"), 0);
    // Now the corner is 0.5 * 1.4142 = 0.7071 away, less than 0.8, so the surfaces really overlap.
    ball->transform()->SetPosition(Vector3(1.5f, 1.5f, 0));
    Step(1.0 / 64);
    EXPECT_EQ(Count(events, "Ball enter Area"), 1);
}

// --- templates --------------------------------------------------------------------

TEST_F(PhysicsTest, CollidersAndBodiesLoadInstantiateAndWriteBack) {
    const char* doc = R"({"format":"krel-template","version":1,"root":{"name":"Thing","components":[
        {"type":"BoxCollider","fields":{"isTrigger":true,"center":[1,2,3],"size":[4,5,6]}},
        {"type":"SphereCollider","fields":{"center":[0,50,0],"radius":2.5}},
        {"type":"CapsuleCollider","enabled":false,"fields":{"radius":0.25,"height":3,"direction":2}},
        {"type":"MeshCollider","fields":{"convex":true}},
        {"type":"Rigidbody","fields":{"isKinematic":true,"useGravity":false,"constraints":126,"mass":2}}]}})";
    std::shared_ptr<GameObject> proto = Prototype::Load(doc);
    ASSERT_TRUE(proto);
    GameObject* copy = Instantiate(proto.get());
    ASSERT_NE(copy, nullptr);
    auto* box = copy->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    ExpectNear(box->center(), Vector3(1, 2, 3));
    ExpectNear(box->size(), Vector3(4, 5, 6));
    EXPECT_FLOAT_EQ(copy->GetComponent<SphereCollider>()->radius(), 2.5f);
    auto* cap = copy->GetComponent<CapsuleCollider>();
    EXPECT_FALSE(cap->enabled());
    EXPECT_EQ(cap->direction(), 2);
    EXPECT_FLOAT_EQ(cap->height(), 3);
    EXPECT_TRUE(copy->GetComponent<MeshCollider>()->convex());
    auto* rb = copy->GetComponent<Rigidbody>();
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_FALSE(rb->useGravity());
    // 126 in the template is 2 + 4 + 8 + 16 + 32 + 64 and must come out as the full set of
    // constraints.
    EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezeAll);
    // The collider must find the body on its own copy, not the one on the prototype.
    EXPECT_EQ(box->attachedRigidbody(), rb);
    // The copy takes part in queries at its fields' shape.
    RaycastHit hit;
    // The box is centred at z = 3 with depth 6, so its front face is at z = 0, 10 away from the
    // start. It is a trigger, hence Collide; the sphere sits at y = 50 to stay out of the way.
    ASSERT_TRUE(Physics::Raycast(Vector3(1, 2, -10), Vector3::forward, hit, 100, Physics::AllLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.distance, 10, kEps);

    nlohmann::json written = TemplateWriter::WriteTemplate(copy);
    // Goes through text and a second load, so what was written must also be readable as a
    // template.
    std::shared_ptr<GameObject> again = Prototype::Load(written.dump());
    ASSERT_TRUE(again);
    auto* box2 = again->GetComponent<BoxCollider>();
    ASSERT_NE(box2, nullptr);
    ExpectNear(box2->size(), Vector3(4, 5, 6));
    EXPECT_EQ(again->GetComponent<Rigidbody>()->constraints(), RigidbodyConstraints::FreezeAll);
    EXPECT_FALSE(again->GetComponent<CapsuleCollider>()->enabled());
}
