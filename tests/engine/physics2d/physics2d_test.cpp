/*
 * Places 2D colliders on scene objects and checks point and line queries against coordinates
 * worked out by hand. Queries take world points, so each expected value follows from the object's
 * position, rotation and scale. The last test loads the same kinds of collider from a template,
 * copies them, writes them back and loads the result again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prototype.h"
#include "engine/scene/TemplateWriter.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using krel::test::EngineFixture;

class Physics2DTest : public EngineFixture {};

TEST_F(Physics2DTest, PointsInsideAConcavePolygonOverlapAndThoseInItsNotchDoNot) {
    // An L: the notch at the top right is outside.
    GameObject* go = GameObject::Create("L");
    go->transform()->SetPosition(Vector3(10, 0, 5));
    auto* poly = go->AddComponent<PolygonCollider2D>();
    // Points are local, so the world cases are shifted by 10 in x: (13, 3) is local (3, 3), inside
    // the outer square but in the notch. (12, 2) is the inner corner and (14, 0) an outer one;
    // both count as inside.
    poly->SetPoints({{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}});
    struct Case {
        Vector2 p;
        bool inside;
    };
    const Case cases[] = {{{11, 1}, true}, {{13, 1}, true}, {{11, 3}, true}, {{13, 3}, false},
                          {{9, 1}, false},  {{12, 2}, true},  {{14, 0}, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(poly->OverlapPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
        // Asks the scene as well as the collider; the two must agree on every point.
        EXPECT_EQ(Physics2D::OverlapPoint(c.p) == poly, c.inside) << c.p.x << "," << c.p.y;
    }
    // Rotated a quarter turn about z and scaled, the shape follows its transform.
    go->transform()->SetEulerAngles(Vector3(0, 0, 90));
    // Scale applies first, then the turn, then the position: local (1, 0.5) becomes (2, 1), then
    // (-1, 2), then (9, 2). Going back, (11, 2) is local (1, -0.5), just below the shape.
    go->transform()->SetLocalScale(Vector3(2, 2, 1));
    EXPECT_TRUE(poly->OverlapPoint({9, 2}));     // local (1, 0.5)
    EXPECT_FALSE(poly->OverlapPoint({11, 2}));
    poly->SetEnabled(false);
    // The same point was inside a moment ago, so only the disabling can explain the null.
    EXPECT_EQ(Physics2D::OverlapPoint({9, 2}), nullptr);
}

TEST_F(Physics2DTest, ALineCastHitsOnlyItsLayersNearestFirst) {
    GameObject* nearObj = GameObject::Create("Near");
    nearObj->transform()->SetPosition(Vector3(3, 0, 0));
    nearObj->AddComponent<BoxCollider2D>()->SetSize({1, 4});
    GameObject* edge = GameObject::Create("Edge");
    edge->SetLayer(5);
    edge->transform()->SetPosition(Vector3(8, 0, 0));
    auto* box = edge->AddComponent<BoxCollider2D>();
    box->SetSize({2, 4});
    GameObject* ring = GameObject::Create("Ring");
    ring->SetLayer(5);
    ring->transform()->SetPosition(Vector3(20, 0, 0));
    ring->AddComponent<CircleCollider2D>()->SetRadius(1);

    // The mask skips the layer-0 box at x = 2.5 to 3.5. The first layer-5 surface is the left side
    // of the box at 8 - 1 = 7, which is 7/30 of the way along the segment.
    RaycastHit2D hit = Physics2D::Linecast({0, 1}, {30, 1}, 1 << 5);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.point.x, 7, 1e-4f);
    EXPECT_NEAR(hit.point.y, 1, 1e-4f);
    EXPECT_NEAR(hit.fraction, 7.0f / 30, 1e-5f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-4f);
    EXPECT_EQ(hit.transform(), edge->transform());
    // The layer-0 box is nearer and hit by the default layers.
    EXPECT_EQ(Physics2D::Linecast({0, 1}, {30, 1}).collider, nearObj->GetComponent<Collider2D>());
    // Past the box, the circle.
    hit = Physics2D::Linecast({15, 0}, {30, 0}, 1 << 5);
    ASSERT_TRUE(hit);
    // The circle is centred at 20 with radius 1, so the line through its centre enters at 19.
    EXPECT_NEAR(hit.point.x, 19, 1e-4f);
    // A mask of -1 has every bit set, so the miss is due to height alone: the boxes reach y = 2
    // and the circle y = 1.
    EXPECT_FALSE(Physics2D::Linecast({0, 10}, {30, 10}, -1));
    // The row y = 0 crosses all three shapes, yet a start that is not a number gives no hit.
    EXPECT_FALSE(Physics2D::Linecast({std::nanf(""), 0}, {30, 0}, -1));
}

TEST_F(Physics2DTest, TwoDimensionalCollidersLoadCopyAndWriteBack) {
    const char* doc = R"({"format":"krel-template","version":1,"root":{"name":"Shapes","layer":5,"components":[
        {"type":"PolygonCollider2D","fields":{"offset":[1,0],"paths":[[[0,0],[2,0],[0,2]],[[5,5],[6,5],[5,6]]]}},
        {"type":"BoxCollider2D","fields":{"size":[3,4],"isTrigger":true}},
        {"type":"CircleCollider2D","fields":{"radius":2}}]}})";
    std::shared_ptr<GameObject> proto = Prototype::Load(doc);
    ASSERT_TRUE(proto);
    GameObject* copy = Instantiate(proto.get());
    auto* poly = copy->GetComponent<PolygonCollider2D>();
    ASSERT_NE(poly, nullptr);
    // Stops the test here if a path is missing, before GetPath(1) asks for the second one.
    ASSERT_EQ(poly->pathCount(), 2);
    EXPECT_EQ(poly->GetPath(1).size(), 3u);
    // Taking off the offset gives (0.5, 0.5), inside the first triangle.
    EXPECT_TRUE(poly->OverlapPoint({1.5f, 0.5f}));  // offset by (1, 0)
    EXPECT_TRUE(copy->GetComponent<BoxCollider2D>()->isTrigger());
    EXPECT_FLOAT_EQ(copy->GetComponent<CircleCollider2D>()->radius(), 2);
    std::shared_ptr<GameObject> again = Prototype::Load(TemplateWriter::WriteTemplate(copy).dump());
    ASSERT_TRUE(again);
    // Compares every path and point exactly; the coordinates are small whole numbers, which floats
    // and JSON carry without rounding.
    EXPECT_EQ(again->GetComponent<PolygonCollider2D>()->paths(), poly->paths());
    EXPECT_FLOAT_EQ(again->GetComponent<BoxCollider2D>()->size().y, 4);

    // A string stands where a coordinate belongs, so Load must throw instead of returning a
    // half-filled shape.
    const char* bad = R"({"format":"krel-template","version":1,"root":{"components":[
        {"type":"PolygonCollider2D","fields":{"paths":[[[0,"x"]]]}}]}})";
    EXPECT_THROW(Prototype::Load(bad), std::exception);
}
