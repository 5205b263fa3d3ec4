/*
 * Checks that navigation meshes are built from scene data, answer position queries and leave with
 * their scene. The fixture writes three scenes: a good floor, one with a bad triangle and one
 * without a mesh. NavMesh::SamplePosition searches the meshes of the loaded scenes together and
 * names none of them, so each test controls the answer through which scenes it loads and unloads.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavigationMesh.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TemplateWriter.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

using namespace engine;
using krel::test::EngineFixture;
using krel::test::TempDir;

namespace {

// A 10 x 10 floor at y = 0 in two triangles of area `area`; an agent without radius keeps its edges.
std::string Floor(const char* name, int area, const char* triangles = "[0, 1, 2, 0, 2, 3]") {
    // The name and triangles are pasted into the JSON as they are, so a caller can pass bad
    // indices on purpose. The area is repeated once for each of the two triangles.
    return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "NavigationMesh", "fields": {
        "vertices": [0, 0, 0, 0, 0, 10, 10, 0, 10, 10, 0, 0], "triangles": )" + triangles +
           R"(, "areas": [)" + std::to_string(area) + "," + std::to_string(area) +
           R"(], "agentRadius": 0, "agentHeight": 2, "agentClimb": 0.4, "agentSlope": 45}}]})";
}
std::string SceneDoc(const std::string& name, const std::string& roots) {
    return R"({"format": "krel-scene", "version": 1, "name": ")" + name + R"(", "roots": [)" + roots + "]}";
}

}  // namespace

class NavigationTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Application::SetStreamingAssetsPath(dir.str());
        dir.Write("Scenes/Yard.scene.json", SceneDoc("Yard", Floor("Floor", 3)));
        // The floor has four vertices, 0 to 3, so index 7 is out of range.
        dir.Write("Scenes/Broken.scene.json", SceneDoc("Broken", Floor("BadFloor", 0, "[0, 1, 7]")));
        dir.Write("Scenes/Other.scene.json", SceneDoc("Other", "{\"name\": \"Holder\"}"));
    }
    TempDir dir;
};

TEST_F(NavigationTest, SamplingFindsTheNearestFloorPointWithinTheDistanceAndMask) {
    ASSERT_NE(SceneLoader::LoadScene("Yard"), nullptr);
    auto* mesh = GameObject::Find("Floor")->GetComponent<NavigationMesh>();
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(mesh->built());
    const float h = mesh->cellHeight();
    const float edge = mesh->cellSize() * 1.5f;  // the edge falls on the cell grid
    struct Case {
        const char* name;
        Vector3 from;
        float distance;
        int32_t mask;
        bool found;
        Vector3 at;
    };
    // The floor ends at x = 10, so a point at x = 12 is 2 away: distance 1 misses and 3 finds the
    // edge. Area 3 answers to bit 1 << 3, and a mask without that bit finds nothing even directly
    // above the floor.
    const Case cases[] = {
        {"above the floor", {5, 0.5f, 5}, 1, NavMesh::AllAreas, true, {5, 0, 5}},
        {"beside it, too far", {12, 0, 5}, 1, NavMesh::AllAreas, false, {}},
        {"beside it, near enough", {12, 0, 5}, 3, NavMesh::AllAreas, true, {10, 0, 5}},
        {"its area's bit", {5, 0.5f, 5}, 1, 1 << 3, true, {5, 0, 5}},
        {"a mask without its area", {5, 0.5f, 5}, 1, 1 << 0, false, {}},
        {"far above", {5, 4, 5}, 1, NavMesh::AllAreas, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, so a hit left from the row before can't pass for a result.
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition(c.from, hit, c.distance, c.mask), c.found);
        EXPECT_EQ(hit.hit, c.found);
        if (!c.found) continue;
        EXPECT_NEAR(hit.position.x, c.at.x, edge);
        EXPECT_NEAR(hit.position.y, c.at.y, h);
        EXPECT_NEAR(hit.position.z, c.at.z, edge);
        EXPECT_EQ(hit.mask, 1 << 3);
        // The distance runs from the queried point to the point found, not to the ideal point in
        // the table.
        EXPECT_NEAR(hit.distance, (hit.position - c.from).magnitude(), 1e-4f);
    }
    NavMeshHit hit;
    // A NaN position and a negative distance both find nothing. The mask -1 has every bit set, so
    // the area can't be the cause.
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3(std::nanf(""), 0, 0), hit, 1, -1));
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3(5, 0, 5), hit, -1, -1));
}

TEST_F(NavigationTest, BadTrianglesLogTheirSceneAndObjectAndTheSceneStillLoads) {
    Scene* broken = SceneLoader::LoadScene("Broken");
    ASSERT_NE(broken, nullptr);
    EXPECT_TRUE(log->HasPart("NavigationMesh: a triangle index is out of range ('BadFloor' in scene 'Broken')"));
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3(5, 0.5f, 5), hit, 1, -1));
    // A build that comes to nothing walkable (a wall) is an error too.
    auto* wall = GameObject::Create("Wall")->AddComponent<NavigationMesh>();
    // The three points share x = 0, so the triangle stands upright and its slope is far too steep
    // to walk on.
    wall->SetTriangles({0, 0, 0, 0, 5, 0, 5, 5, 0}, {0, 1, 2});
    EXPECT_FALSE(wall->Build());
    EXPECT_TRUE(log->HasPart("'Wall' in scene"));
}

TEST_F(NavigationTest, MeshesOfAllLoadedScenesAnswerTogetherUntilTheirSceneUnloads) {
    // Other is loaded first and stays, so Yard can be unloaded while another scene remains.
    ASSERT_NE(SceneLoader::LoadScene("Other"), nullptr);
    ASSERT_NE(SceneLoader::LoadScene("Yard", LoadSceneMode::Additive), nullptr);
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition(Vector3(5, 0.5f, 5), hit, 1, NavMesh::AllAreas));
    auto op = SceneLoader::UnloadSceneAsync("Yard");
    ASSERT_TRUE(op);
    Step();
    EXPECT_TRUE(op->isDone());
    // The mesh has to leave the list along with its scene, or later queries would reach a
    // destroyed component.
    EXPECT_TRUE(NavigationMesh::All().empty());
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3(5, 0.5f, 5), hit, 1, NavMesh::AllAreas));
}

TEST_F(NavigationTest, AMeshWritesBackAndRebuildsFromItsFields) {
    ASSERT_NE(SceneLoader::LoadScene("Yard"), nullptr);
    GameObject* floor = GameObject::Find("Floor");
    nlohmann::json doc = TemplateWriter::WriteScene({floor}, "Yard2");
    dir.Write("Scenes/Yard2.scene.json", doc.dump());
    // From here floor points to a destroyed object. The count of one below shows that the old mesh
    // is gone and the new one is listed.
    ASSERT_NE(SceneLoader::LoadScene("Yard2"), nullptr);  // the single load drops the first
    ASSERT_EQ(NavigationMesh::All().size(), 1u);
    NavigationMesh* again = NavigationMesh::All()[0];
    EXPECT_EQ(again->triangles(), (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(again->areas(), (std::vector<int32_t>{3, 3}));
    EXPECT_FLOAT_EQ(again->agentRadius(), 0);
    NavMeshHit hit;
    // The fields alone could be right without a working mesh. This query succeeds only if the mesh
    // was rebuilt from the written vertices and kept area 3.
    EXPECT_TRUE(NavMesh::SamplePosition(Vector3(12, 0, 5), hit, 3, 1 << 3));
}
