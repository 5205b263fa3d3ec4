/*
 * Walks navigation agents over small floors and checks paths, motion, refusals and lifetime. The
 * fixture writes scene files into a temporary directory; a test loads one, places an agent, gives
 * it a destination or a velocity, and then steps the engine at 60 frames a second. SetDestination
 * only queues a request, so paths and motion are read after at least one step. Loading a scene
 * without the additive mode drops the earlier scenes with their agents, so older pointers must not
 * be used after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationMesh.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TemplateWriter.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

using namespace engine;
using krel::test::EngineFixture;
using krel::test::TempDir;

namespace {

constexpr double kDt = 1.0 / 60;

// Opposite corners on the ground, with the lower x and z first. Swapping the ends of one axis
// would reverse the winding and turn the triangles face down.
struct Rect {
    float x0, z0, x1, z1;
};

// Floor rectangles at y = 0 as one navigation mesh built for agents of radius 0.3.
std::string FloorObject(const std::vector<Rect>& rects) {
    std::string v, t;
    int base = 0;
    for (const Rect& r : rects) {
        // Four corners go in as (x0, z0), (x0, z1), (x1, z1), (x1, z0). Rectangles that share an
        // edge still get separate vertices, so the Yard tests rely on the mesh build to join them
        // by position.
        for (float c : {r.x0, 0.0f, r.z0, r.x0, 0.0f, r.z1, r.x1, 0.0f, r.z1, r.x1, 0.0f, r.z0})
            v += (v.empty() ? "" : ", ") + std::to_string(c);
        // Indices are shifted by the vertices already written: the second rectangle uses 4, 5, 6
        // and 4, 6, 7.
        for (int i : {0, 1, 2, 0, 2, 3}) t += (t.empty() ? "" : ", ") + std::to_string(base + i);
        base += 4;
    }
    return R"({"name": "Floor", "components": [{"type": "NavigationMesh", "fields": {"vertices": [)" + v +
           R"(], "triangles": [)" + t + R"(], "agentRadius": 0.3, "agentHeight": 2, "cellSize": 0.1}}]})";
}

// Both arguments are pasted in unescaped: name must need no JSON escaping, and roots must be a
// comma-separated list of JSON objects.
std::string SceneDoc(const std::string& name, const std::string& roots) {
    return R"({"format": "krel-scene", "version": 1, "name": ")" + name + R"(", "roots": [)" + roots + "]}";
}

// Height is left out, since an agent standing on the mesh may sit slightly off y = 0.
float Horizontal(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

class NavAgentTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Scene names are looked up below this directory, so it must be set before a test calls
        // LoadScene.
        Application::SetStreamingAssetsPath(dir.str());
        // 20 x 20, a wall from z 9.5 to 10.5 across the whole width but for a gap at x 16..18.
        dir.Write("Scenes/Yard.scene.json",
                  SceneDoc("Yard", FloorObject({{0, 0, 20, 9.5f}, {0, 10.5f, 20, 20}, {16, 9.5f, 18, 10.5f}})));
        // A straight lane 24 long.
        dir.Write("Scenes/Lane.scene.json", SceneDoc("Lane", FloorObject({{0, 0, 24, 2}})));
        // Has an object but no mesh, for the tests that need a scene without a floor.
        dir.Write("Scenes/Empty.scene.json", SceneDoc("Empty", R"({"name": "Nothing"})"));
    }

    // The object is placed before the component is added, so the agent starts out at that spot; a
    // later SetPosition would count as a move by code, which is handled on the next step. The
    // radius matches the 0.3 the floors are built for.
    NavMeshAgent* Agent(Vector3 at, const char* name = "Walker") {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto* a = go->AddComponent<NavMeshAgent>();
        a->SetRadius(0.3f);
        return a;
    }
    // Steps until the agent's remaining distance is within its stopping distance (or the frames run out).
    int WalkUntilArrived(NavMeshAgent* a, int maxFrames) {
        for (int i = 1; i <= maxFrames; ++i) {
            Step(kDt);
            if (!a->pathPending() && a->remainingDistance() <= a->stoppingDistance() &&
                a->velocity().magnitude() < 1e-4f)
                return i;
        }
        return -1;
    }
    // Counts from the last log->Clear(), so a test that expects an exact number per case has to
    // clear first.
    size_t Errors() { return log->Count(LogType::Error); }

    TempDir dir;
};

TEST_F(NavAgentTest, APathAcrossTheWallGoesThroughTheGapAndTheAgentStaysWithinItsStoppingDistance) {
    ASSERT_NE(SceneLoader::LoadScene("Yard"), nullptr);
    NavMeshAgent* a = Agent({3, 0, 3});
    a->SetStoppingDistance(0.5f);
    const Vector3 goal(3, 0, 17);
    ASSERT_TRUE(a->SetDestination(goal));
    EXPECT_TRUE(a->pathPending());
    // Infinity while the path is pending keeps a comparison with the stopping distance from
    // reporting arrival too early.
    EXPECT_TRUE(std::isinf(a->remainingDistance()));
    Step(kDt);
    EXPECT_FALSE(a->pathPending());  // exactly one frame
    ASSERT_TRUE(a->hasPath());
    const auto corners = a->path().corners();
    // A straight line would have two corners, so three or more mean that the path bends.
    ASSERT_GE(corners.size(), 3u);
    bool throughGap = false;
    for (const Vector3& c : corners)
        if (c.z > 9 && c.z < 11) throughGap = throughGap || (c.x > 15.9f && c.x < 18.1f);
    EXPECT_TRUE(throughGap);
    // The straight line is 14 long and the way through the gap about 30, so asking for more than
    // 24 rules out a path through the wall.
    EXPECT_GT(a->remainingDistance(), Vector3::Distance(Vector3(3, 0, 3), goal) + 10);

    float last = a->remainingDistance();
    bool crossedWallOutsideGap = false;
    // 1200 frames are 20 seconds. The loop keeps stepping after arrival, so the checks below see
    // an agent at rest.
    for (int i = 0; i < 60 * 20; ++i) {
        Step(kDt);
        Vector3 p = a->transform()->position();
        // The band reaches 0.1 beyond the wall on both sides, and the gap gets the same slack in
        // x.
        if (p.z > 9.4f && p.z < 10.6f && (p.x < 15.9f || p.x > 18.1f)) crossedWallOutsideGap = true;
        EXPECT_LE(a->remainingDistance(), last + 1e-3f);
        last = a->remainingDistance();
    }
    EXPECT_FALSE(crossedWallOutsideGap);
    EXPECT_TRUE(a->hasPath());  // arrival keeps the path
    EXPECT_LE(a->remainingDistance(), a->stoppingDistance());  // exactly: callers compare the two
    EXPECT_LE(Horizontal(a->transform()->position(), goal), 0.5f + 0.05f);
    EXPECT_GE(Horizontal(a->transform()->position(), goal), 0.4f);  // it braked, it did not run onto the goal
    const Vector3 rest = a->transform()->position();
    Step(kDt, 30);
    EXPECT_EQ(a->transform()->position(), rest);
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(NavAgentTest, AStraightWalkAcceleratesToFullSpeedAndTurnsAtItsAngularSpeed) {
    ASSERT_NE(SceneLoader::LoadScene("Lane"), nullptr);
    NavMeshAgent* a = Agent({1, 0, 1});
    a->SetSpeed(3.5f);
    a->SetAcceleration(8);
    a->SetAngularSpeed(90);
    a->transform()->SetRotation(Quaternion::LookRotation({0, 0, -1}));  // facing away from the walk
    ASSERT_TRUE(a->SetDestination({21, 0, 1}));
    Step(kDt);  // the path is planned, and the first step taken
    int fullAt = -1;
    float angleAt10 = 0;
    // One step has already been taken, so i is the number of steps since the destination was set.
    for (int i = 2; i <= 60; ++i) {
        Step(kDt);
        // 0.4375 s is 26.25 frames, so full speed is expected at about frame 27. If it is never
        // reached, fullAt stays -1 and the check below fails.
        if (fullAt < 0 && a->velocity().magnitude() >= 3.5f - 1e-4f) fullAt = i;
        // Ten frames at 90 degrees a second make 15 degrees. The tolerance of 1.5 below is one
        // frame's turn.
        if (i == 10) angleAt10 = Quaternion::Angle(a->transform()->rotation(), Quaternion::LookRotation({0, 0, -1}));
    }
    // 3.5 / 8 = 0.4375 s.
    EXPECT_NEAR(fullAt * kDt, 0.4375, 2 * kDt);
    EXPECT_NEAR(angleAt10, 90 * 10 * kDt, 1.5);
    // At full speed: 3.5 units a second, to within one frame's motion.
    const float x0 = a->transform()->position().x;
    // By the end of this second the agent has covered about 6 of its 20 units, so braking for the
    // goal can't affect the measured speed.
    Step(kDt, 60);
    EXPECT_NEAR(a->transform()->position().x - x0, 3.5f, 3.5f * kDt);
    // After two seconds of turning at 90 degrees a second it faces its motion.
    EXPECT_LT(Vector3::Angle(a->transform()->forward(), Vector3(1, 0, 0)), 0.5f);
}

TEST_F(NavAgentTest, RefusedDestinationsAnswerFalseWithOneErrorLine) {
    ASSERT_NE(SceneLoader::LoadScene("Yard"), nullptr);
    NavMeshAgent* off = Agent({50, 0, 50}, "Off");
    EXPECT_FALSE(off->isOnNavMesh());
    EXPECT_FALSE(off->SetDestination({5, 0, 5}));
    // Exactly one line: a refusal must not be reported again at another level.
    EXPECT_EQ(Errors(), 1u);
    EXPECT_TRUE(log->HasPart("agent not on a navigation mesh"));

    NavMeshAgent* on = Agent({3, 0, 3});
    EXPECT_TRUE(on->isOnNavMesh());
    struct Case {
        const char* name;
        Vector3 to;
        const char* line;
    };
    const float nan = std::nanf("");
    // Each row must be refused by an agent that is itself on the mesh, so the fault lies in the
    // destination alone. The floor ends at x = 20, which puts x = 30 beside it.
    const Case cases[] = {
        {"far above the floor", {5, 10, 5}, "no path"},
        {"beside the floor", {30, 0, 5}, "no path"},
        {"not a number", {nan, 0, 5}, "not finite"},
        {"infinite", {5, 0, INFINITY}, "not finite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without clearing, the lines of earlier rows would add to the count and could satisfy
        // HasPart.
        log->Clear();
        EXPECT_FALSE(on->SetDestination(c.to));
        EXPECT_EQ(Errors(), 1u);
        EXPECT_TRUE(log->HasPart(c.line));
        EXPECT_FALSE(on->pathPending());
        EXPECT_FALSE(on->hasPath());
    }
    log->Clear();
    on->SetVelocity({nan, 0, 0});
    EXPECT_FALSE(on->Warp({nan, 0, 0}));
    // The velocity and the warp log one line each.
    EXPECT_EQ(Errors(), 2u);
    // A NaN that slipped into the position would make this comparison fail, because NaN equals
    // nothing, not even itself.
    const Vector3 before = on->transform()->position();
    Step(kDt, 5);
    EXPECT_EQ(on->transform()->position(), before);
    EXPECT_EQ(on->velocity(), Vector3::zero);
}

TEST_F(NavAgentTest, TheStoppedFlagHoldsTheAgentWithItsPath) {
    ASSERT_NE(SceneLoader::LoadScene("Lane"), nullptr);
    NavMeshAgent* a = Agent({1, 0, 1});
    ASSERT_TRUE(a->SetDestination({21, 0, 1}));
    Step(kDt, 30);
    a->SetIsStopped(true);
    Step(kDt);
    // Taken one step after the flag was set, so the agent is required to stand still from then on,
    // not within the same frame.
    const Vector3 held = a->transform()->position();
    const float remaining = a->remainingDistance();
    Step(kDt, 30);
    EXPECT_EQ(a->transform()->position(), held);
    EXPECT_TRUE(a->hasPath());
    EXPECT_NEAR(a->remainingDistance(), remaining, 1e-3f);
    a->SetIsStopped(false);
    Step(kDt, 10);
    EXPECT_GT(a->transform()->position().x, held.x + 0.1f);
    // Takes effect without a step, and the remaining distance becomes 0, not the infinity of a
    // pending path.
    a->ResetPath();
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->remainingDistance(), 0);
}

TEST_F(NavAgentTest, AVelocityMovesTheAgentOnTheFloorNeverThroughTheWallAndThenDiesAway) {
    ASSERT_NE(SceneLoader::LoadScene("Yard"), nullptr);
    NavMeshAgent* a = Agent({3, 0, 3});
    for (int i = 0; i < 10; ++i) {
        // Set again before each step, because the agent slows down by itself when left alone. Ten
        // steps at 1 unit a second move it by 1/6 of a unit.
        a->SetVelocity({1, 0, 0});
        Step(kDt);
    }
    EXPECT_NEAR(a->transform()->position().x, 3 + 10 * kDt, 1e-3);
    EXPECT_NEAR(a->transform()->position().z, 3, 1e-3);
    // Left alone it comes to rest: at 8 units/s² from 1 unit/s, within a few frames.
    Step(kDt, 20);
    EXPECT_EQ(a->velocity(), Vector3::zero);
    const Vector3 rest = a->transform()->position();
    Step(kDt, 5);
    EXPECT_EQ(a->transform()->position(), rest);

    // Toward the wall: the agent stops at its edge (eroded by the mesh's radius).
    for (int i = 0; i < 240; ++i) {
        // 240 steps at 3 units a second would carry it 12 units, from z = 3 to 15 and well past
        // the wall, so a missing stop can't go unnoticed.
        a->SetVelocity({0, 0, 3});
        Step(kDt);
    }
    EXPECT_LT(a->transform()->position().z, 9.5f);
    // The lower bound shows that the agent really walked up to the wall. With the radius of 0.3
    // taken off, the walkable edge lies near 9.2.
    EXPECT_GT(a->transform()->position().z, 8.5f);
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(NavAgentTest, WarpLandsOnTheFloorOrMovesNothing) {
    ASSERT_NE(SceneLoader::LoadScene("Yard"), nullptr);
    NavMeshAgent* a = Agent({3, 0, 3});
    ASSERT_TRUE(a->SetDestination({3, 0, 17}));
    Step(kDt, 5);
    ASSERT_TRUE(a->hasPath());
    // The target is 0.2 above the floor, and the agent is put down on it. A successful warp also
    // drops the path, which belonged to the old place.
    EXPECT_TRUE(a->Warp({5, 0.2f, 5}));
    EXPECT_NEAR(a->transform()->position().y, 0, 0.06f);
    EXPECT_NEAR(a->transform()->position().x, 5, 1e-3f);
    EXPECT_FALSE(a->hasPath());
    const Vector3 at = a->transform()->position();
    EXPECT_FALSE(a->Warp({70, 0, 5}));
    EXPECT_EQ(a->transform()->position(), at);
    // One more step makes sure that the refused warp isn't applied late.
    Step(kDt);
    EXPECT_EQ(a->transform()->position(), at);
}

TEST_F(NavAgentTest, AMoveByCodeReattachesWithinTheAgentsHeightOrLeavesTheMesh) {
    ASSERT_NE(SceneLoader::LoadScene("Yard"), nullptr);
    NavMeshAgent* a = Agent({3, 0, 3});
    Step(kDt);
    // Moves the transform behind the agent's back. The agent notices on the next step and, one
    // unit up, is pulled down to the floor.
    a->transform()->SetPosition({6, 1, 6});
    Step(kDt);
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_NEAR(a->transform()->position().y, 0, 0.06f);
    EXPECT_NEAR(a->transform()->position().x, 6, 1e-3f);
    a->transform()->SetPosition({6, 5, 6});
    Step(kDt);
    EXPECT_FALSE(a->isOnNavMesh());
    // Five units up is too far to reattach, so the agent leaves the object where the code put it.
    EXPECT_EQ(a->transform()->position(), Vector3(6, 5, 6));
    EXPECT_FALSE(a->SetDestination({3, 0, 3}));
    EXPECT_TRUE(a->Warp({6, 0, 6}));
    EXPECT_TRUE(a->isOnNavMesh());
}

TEST_F(NavAgentTest, AnAgentWhoseMeshUnloadsIsOffItUntilWarpedBack) {
    ASSERT_NE(SceneLoader::LoadScene("Empty"), nullptr);
    ASSERT_NE(SceneLoader::LoadScene("Yard", LoadSceneMode::Additive), nullptr);
    GameObject* holder = GameObject::Create("Holder");
    // Moving the holder into Empty lets it outlive Yard: the unload takes the mesh and leaves the
    // agent.
    SceneManager::MoveGameObjectToScene(holder, SceneManager::GetSceneByName("Empty"));
    holder->transform()->SetPosition({3, 0, 3});
    auto* a = holder->AddComponent<NavMeshAgent>();
    ASSERT_TRUE(a->SetDestination({3, 0, 17}));
    Step(kDt, 10);
    auto op = SceneLoader::UnloadSceneAsync("Yard");
    ASSERT_TRUE(op);
    // The unload is asynchronous and needs steps to finish.
    Step(kDt, 2);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->hasPath());
    const Vector3 at = holder->transform()->position();
    Step(kDt, 5);  // nothing to walk on: no crash, no motion
    EXPECT_EQ(holder->transform()->position(), at);
    // The same floor is back under the agent, yet it stays detached until Warp is called.
    ASSERT_NE(SceneLoader::LoadScene("Yard", LoadSceneMode::Additive), nullptr);
    EXPECT_FALSE(a->isOnNavMesh());  // not moved by code: it waits for a warp
    EXPECT_TRUE(a->Warp(at));
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_TRUE(a->SetDestination({3, 0, 17}));
}

TEST_F(NavAgentTest, AgentsDestroyedMidPathOrWithoutAnyMeshAreHarmless) {
    ASSERT_NE(SceneLoader::LoadScene("Yard"), nullptr);
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 4; ++i) {
        agents.push_back(Agent({2.0f + i, 0, 3}));
        ASSERT_TRUE(agents.back()->SetDestination({3, 0, 17}));
    }
    Step(kDt, 5);
    // Two agents go while their paths are in use, one through each way of destroying. From here on
    // only agents[0] and agents[3] may be dereferenced.
    Object::Destroy(agents[1]->gameObject());
    Object::DestroyImmediate(agents[2]->gameObject());
    Step(kDt, 30);
    EXPECT_TRUE(agents[0]->hasPath());
    EXPECT_TRUE(agents[3]->hasPath());
    ASSERT_NE(SceneLoader::LoadScene("Empty"), nullptr);  // drops the mesh and the agents with it
    NavMeshAgent* lone = Agent({0, 0, 0});
    EXPECT_FALSE(lone->isOnNavMesh());
    EXPECT_FALSE(lone->Warp({0, 0, 0}));
    Step(kDt, 3);
}

// An agent written into a scene reads back with its settings.
TEST_F(NavAgentTest, AgentsWriteBackAndLoadFromScenes) {
    ASSERT_NE(SceneLoader::LoadScene("Yard"), nullptr);
    NavMeshAgent* a = Agent({3, 0, 3});
    a->SetSpeed(2.5f);
    a->SetAcceleration(4);
    a->SetStoppingDistance(1.5f);
    a->SetAngularSpeed(200);
    a->SetHeight(1.7f);
    a->SetObstacleAvoidanceType(ObstacleAvoidanceType::LowQualityObstacleAvoidance);
    a->SetUpdateRotation(false);
    // The floor is written along with the agent, so that the agent has a mesh to stand on in the
    // new scene.
    nlohmann::json doc = TemplateWriter::WriteScene({GameObject::Find("Floor"), a->gameObject()}, "Yard2");
    dir.Write("Scenes/Yard2.scene.json", doc.dump());
    // This load destroys a, so the settings are compared with the literals above and not with the
    // old agent.
    ASSERT_NE(SceneLoader::LoadScene("Yard2"), nullptr);
    GameObject* go = GameObject::Find("Walker");
    ASSERT_NE(go, nullptr);
    auto* b = go->GetComponent<NavMeshAgent>();
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->speed(), 2.5f);
    EXPECT_FLOAT_EQ(b->acceleration(), 4);
    EXPECT_FLOAT_EQ(b->stoppingDistance(), 1.5f);
    EXPECT_FLOAT_EQ(b->angularSpeed(), 200);
    EXPECT_FLOAT_EQ(b->height(), 1.7f);
    // Comes from Agent(), which set it when the walker was made.
    EXPECT_FLOAT_EQ(b->radius(), 0.3f);
    EXPECT_EQ(b->obstacleAvoidanceType(), ObstacleAvoidanceType::LowQualityObstacleAvoidance);
    EXPECT_FALSE(b->updateRotation());
    EXPECT_TRUE(b->isOnNavMesh());
}
