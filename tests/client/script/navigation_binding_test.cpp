// What the scripts see of navigation: the engine module's navigation sub-module with agents, paths and mesh
// sampling, and the joystick package's module.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BoundLuaFixture.h"
#include "client/script/Lua/LuaBinder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/joystick/JoystickAxes.h"
#include "engine/lua/LuaState.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationMesh.h"

namespace krel::test {
namespace {

// Gives each test a flat 10 by 10 floor at height 0 and a walker standing at (2, 0, 2), which
// scripts reach through the global "agent". AI and V are short names for the engine's navigation
// table and its vector class.
class NavigationBindingTest : public BoundLuaFixture {
protected:
    void SetUp() override {
        BoundLuaFixture::SetUp();
        auto* mesh = engine::GameObject::Create("Floor")->AddComponent<engine::NavigationMesh>();
        // Four corners as x, y, z triples, then two triangles that share the diagonal from corner
        // 0 to corner 2.
        mesh->SetTriangles({0, 0, 0, 0, 0, 10, 10, 0, 10, 10, 0, 0}, {0, 1, 2, 0, 2, 3});
        mesh->SetAgentRadius(0.2f);
        // The mesh is built before the agent is added, because the first test expects the agent to
        // be on it without a single step.
        ASSERT_TRUE(mesh->Build());
        engine::GameObject* walker = engine::GameObject::Create("Walker");
        walker->transform()->SetPosition({2, 0, 2});
        agent = walker->AddComponent<engine::NavMeshAgent>();
        lua->Set("agent", agent);
        lua->DoString("AI = KrelEngine.AI V = KrelEngine.Vector3");
    }
    engine::NavMeshAgent* agent = nullptr;
};

TEST_F(NavigationBindingTest, ModulesClassesAndMembers) {
    for (const char* path :
         {"KrelEngine.AI.NavMeshAgent", "KrelEngine.AI.NavMeshPath", "KrelEngine.AI.NavMesh",
          "KrelEngine.AI.NavMeshHit", "KrelEngine.AI.ObstacleAvoidanceType", "KrelEngine.AI.NavMesh.SamplePosition",
          "KrelEngine.AI.NavMeshPath.New", "KrelJoystick.JoystickStick", "KrelJoystick.JoystickAxes.GetAxis"})
        EXPECT_FALSE(lua->GetValue(path).IsNil()) << path;
    EXPECT_TRUE(Eval("AI.ObstacleAvoidanceType.LowQualityObstacleAvoidance == 1"));
    EXPECT_TRUE(Eval("AI.NavMesh.AllAreas == -1"));
    // Read-only properties read as values and refuse writes.
    EXPECT_TRUE(Eval("agent.isOnNavMesh == true and agent.hasPath == false and agent.remainingDistance == 0"));
    // pcall turns the refused write into false, so the script error does not end the test.
    EXPECT_FALSE(Eval("pcall(function() agent.hasPath = true end)"));
    EXPECT_TRUE(Eval("agent.gameObject.name == 'Walker' and agent.enabled"));
}

TEST_F(NavigationBindingTest, ScriptsWalkAnAgentAndSampleTheMesh) {
    // The results are left as globals so that later Eval calls can read them. The value 42 names
    // no avoidance type and must leave the earlier setting in place. The first sample lies 1 above
    // the floor, within the reach of 2; the second lies 40 beyond its edge and finds nothing.
    lua->DoString(R"(
        agent.speed = 5
        agent.stoppingDistance = 0.25
        agent.obstacleAvoidanceType = AI.ObstacleAvoidanceType.LowQualityObstacleAvoidance
        agent.obstacleAvoidanceType = 42
        ok = agent:SetDestination(V.New(8, 0, 8))
        pendingAtOnce = agent.pathPending
        found, hit = AI.NavMesh.SamplePosition(V.New(5, 1, 5), 2, AI.NavMesh.AllAreas)
        missed = AI.NavMesh.SamplePosition(V.New(50, 0, 5), 2, -1)
    )");
    EXPECT_TRUE(Eval("ok and pendingAtOnce and found and not missed"));
    EXPECT_TRUE(Eval("math.abs(hit.position.x - 5) < 0.2 and math.abs(hit.position.y) < 0.1 and hit.hit"));
    EXPECT_FLOAT_EQ(agent->speed(), 5);
    EXPECT_EQ(agent->obstacleAvoidanceType(), engine::ObstacleAvoidanceType::LowQualityObstacleAvoidance);
    // The path is still pending right after SetDestination and is ready after one step.
    Step(1.0 / 60);
    EXPECT_TRUE(Eval("not agent.pathPending and agent.hasPath and #agent.path.corners >= 2"));
    // From (2, 2) to (8, 8) is about 8.49. One frame at speed 5 covers at most 0.083, so more than
    // 8 must remain.
    EXPECT_TRUE(Eval("agent.remainingDistance > 8"));
    // 300 steps are 5 seconds, while the walk takes about 1.7 at full speed, which leaves room for
    // speeding up and braking. The agent may stop anywhere within its stopping distance of 0.25.
    Step(1.0 / 60, 300);
    EXPECT_TRUE(Eval("agent.remainingDistance <= 0.25")) << agent->remainingDistance() << " at "
                                                          << agent->transform()->position().x << ","
                                                          << agent->transform()->position().z;
    // A warp to a point slightly above the floor succeeds and drops the current path; one far
    // outside the mesh returns false.
    EXPECT_TRUE(Eval("agent:Warp(V.New(3, 0.2, 3)) and not agent.hasPath"));
    EXPECT_TRUE(Eval("not agent:Warp(V.New(60, 0, 3))"));

    // A set axis value can be read after one step and falls back to 0 after the next unless it is
    // set again. 0.75 is exact in binary, so the script can compare with ==.
    engine::JoystickAxes::SetAxis("Vertical", 0.75f);
    Step(1.0 / 60);
    EXPECT_TRUE(Eval("KrelJoystick.JoystickAxes.GetAxis('Vertical') == 0.75"));
    Step(1.0 / 60);
    EXPECT_TRUE(Eval("KrelJoystick.JoystickAxes.GetAxis('Vertical') == 0"));
}

}  // namespace
}  // namespace krel::test
