// Animation curves as a field of templates, scenes and copies.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/TemplateError.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using nlohmann::json;

namespace {

// Starts with a linear curve, so a copy that missed the field would differ from the keys the test
// sets.
class Falloff : public Behaviour {
public:
    AnimationCurve curve = AnimationCurve::Linear();
};

// Serves the reader and the writer at once. Curves and points hold no object references, so both
// directions can answer null.
struct NoRefs : ReferenceResolver, ReferenceEncoder {
    Object* Resolve(const json&) const override { return nullptr; }
    void Encode(const Object*, json& out) override { out = nullptr; }
};

}  // namespace

class CurveFieldTest : public krel::test::EngineFixture {};

TEST_F(CurveFieldTest, ReadsWritesAndCopiesKeys) {
    NoRefs refs;
    // The keys are listed out of order, time 1 before time 0. Each is four numbers in the order of
    // Keyframe's arguments, so [0, 0, 0, 2] becomes Keyframe(0, 0, 0, 2) and ends up first.
    json fields = {{"curve", json::array({json::array({1, 1, 0, 0}), json::array({0, 0, 0, 2})})}};
    FieldReader reader(&fields, refs, "Falloff");
    AnimationCurve c;
    reader.Read("curve", c);
    ASSERT_EQ(c.length(), 2);
    EXPECT_EQ(c.keys()[0], Keyframe(0, 0, 0, 2));  // sorted by time

    json out;
    FieldWriter writer(out, refs);
    writer.Write("curve", c);
    EXPECT_EQ(out["curve"], json::parse("[[0,0,0,2],[1,1,0,0]]"));

    // Rejected in turn: a value that is not a list, a key with two numbers instead of four, a
    // string among the numbers, and 1e300, which is a valid double but far beyond the float
    // maximum of about 3.4e38.
    for (const char* bad : {R"({"curve": 3})", R"({"curve": [[0, 1]]})", R"({"curve": [[0, 1, 0, "x"]]})",
                            R"({"curve": [[0, 1e300, 0, 0]]})"}) {
        json doc = json::parse(bad);
        FieldReader r(&doc, refs, "Falloff");
        AnimationCurve keep = AnimationCurve::Linear();
        EXPECT_THROW(r.Read("curve", keep), TemplateError) << bad;
    }

    RegisterComponentFields<Falloff>("CurveFieldTest.Falloff", [](auto& field, auto& f) { field("curve", f.curve); });
    auto* original = GameObject::Create("F")->AddComponent<Falloff>();
    // Unlike the default curve in its times, values and tangents, so equality after copying proves
    // the keys were carried over.
    original->curve = AnimationCurve({Keyframe(0, 5), Keyframe(2, 1, -1, -1)});
    auto* copy = Instantiate(original->gameObject())->GetComponent<Falloff>();
    EXPECT_EQ(copy->curve, original->curve);
}

TEST_F(CurveFieldTest, PointListsReadAndWriteAsListsOfTriples) {
    NoRefs refs;
    // A fraction and a negative number are included to show that neither is rounded nor loses its
    // sign on the way in and out.
    json fields = {{"pts", json::parse("[[0, 1, 2], [3.5, -4, 5]]")}};
    FieldReader reader(&fields, refs, "Path");
    std::vector<Vector3> pts;
    reader.Read("pts", pts);
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[1], Vector3(3.5f, -4, 5));
    json out;
    FieldWriter writer(out, refs);
    writer.Write("pts", pts);
    EXPECT_EQ(out["pts"], json::parse("[[0,1,2],[3.5,-4,5]]"));
    for (const char* bad : {R"({"pts": 3})", R"({"pts": [[0, 1]]})", R"({"pts": [[0, 1, "x"]]})", R"({"pts": [[0, 1e300, 0]]})"}) {
        json doc = json::parse(bad);
        FieldReader r(&doc, refs, "Path");
        // Starts with one point so that the size check below can tell whether a failed read
        // emptied or extended the caller's list.
        std::vector<Vector3> keep = {{1, 1, 1}};
        EXPECT_THROW(r.Read("pts", keep), TemplateError) << bad;
        EXPECT_EQ(keep.size(), 1u) << bad;
    }
}
