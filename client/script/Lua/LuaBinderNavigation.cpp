/*
 * Publishes navigation meshes, paths and agents to Lua under KrelEngine.AI, and the on-screen
 * joystick under KrelJoystick. Agent properties forward to native getters and setters, and those
 * without a setter are read only for scripts. Enums cross as integers, matched by the tables bound
 * at the start. Results that scripts keep, such as hits and paths, are created as shared objects,
 * so they can outlive the call that produced them.
 */
#include "client/script/Lua/LuaBinderNavigation.h"

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/joystick/JoystickAxes.h"
#include "engine/joystick/JoystickStick.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaModule.h"
#include "engine/lua/LuaState.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshPath.h"

using engine::NavMesh;
using engine::NavMeshAgent;
using engine::NavMeshHit;
using engine::NavMeshPath;
using engine::Vector3;

void BindNavigation(engine::lua::LuaState& state) {
    engine::lua::LuaModule ai = state.Module("KrelEngine.AI");
    // The agent's property casts these numbers straight to the native enum, so they must match it.
    // Its setter has the limit 4 written in, so adding a level means changing both places.
    ai.Enum<int>("ObstacleAvoidanceType", {{"NoObstacleAvoidance", 0},
                                           {"LowQualityObstacleAvoidance", 1},
                                           {"MedQualityObstacleAvoidance", 2},
                                           {"GoodQualityObstacleAvoidance", 3},
                                           {"HighQualityObstacleAvoidance", 4}});
    // A path's status property returns the native value as an integer; scripts compare it with
    // these names, so the numbering must agree with the native enum.
    ai.Enum<int>("NavMeshPathStatus", {{"PathComplete", 0}, {"PathPartial", 1}, {"PathInvalid", 2}});
    // All five values are read only and returned by value, so a script that edits the position it
    // got does not alter the hit.
    ai.Class<NavMeshHit>("NavMeshHit")
        .Factory([] { return std::make_shared<NavMeshHit>(); })
        .Property("position", [](NavMeshHit* h) { return h->position; })
        .Property("normal", [](NavMeshHit* h) { return h->normal; })
        .Property("distance", [](NavMeshHit* h) { return h->distance; })
        .Property("mask", [](NavMeshHit* h) { return h->mask; })
        .Property("hit", [](NavMeshHit* h) { return h->hit; });
    // Scripts can create an empty path or receive one from an agent. The corners also come back by
    // value, so changing the returned list leaves the path alone; ClearCorners is the only change
    // offered here.
    ai.Class<NavMeshPath>("NavMeshPath")
        .Factory([] { return std::make_shared<NavMeshPath>(); })
        .Property("corners", [](NavMeshPath* p) { return p->corners(); })
        .Property("status", [](NavMeshPath* p) { return int(p->status()); })
        .Method("ClearCorners", [](NavMeshPath* p) { p->ClearCorners(); });
    // The hit comes back as a second result, where the scripts' out parameter stands.
    ai.Class<NavMesh>("NavMesh")
        .StaticProperty("AllAreas", [] { return NavMesh::AllAreas; })
        .Static("SamplePosition", [](Vector3 source, float maxDistance, int areaMask) {
            // Each call makes a new hit, so a result that a script stored earlier is not
            // overwritten by the next sample.
            auto hit = std::make_shared<NavMeshHit>();
            const bool found = NavMesh::SamplePosition(source, *hit, maxDistance, areaMask);
            // The hit is returned even when nothing was found, so scripts must test the first
            // result before they use the second.
            return std::make_tuple(found, hit);
        });
    // Writing destination and calling SetDestination reach the same native method, but only the
    // method call returns its result; use it when the script needs to know the outcome. Each read
    // of path builds a new NavMeshPath from the agent's current one, so clearing the corners of
    // that object leaves the agent's route unchanged, and a loop should read it once and keep it.
    ai.Class<NavMeshAgent, engine::Behaviour>("NavMeshAgent")
        .Property("radius", [](NavMeshAgent* a) { return a->radius(); }, [](NavMeshAgent* a, float v) { a->SetRadius(v); })
        .Property("height", [](NavMeshAgent* a) { return a->height(); }, [](NavMeshAgent* a, float v) { a->SetHeight(v); })
        .Property("angularSpeed", [](NavMeshAgent* a) { return a->angularSpeed(); },
                  [](NavMeshAgent* a, float v) { a->SetAngularSpeed(v); })
        .Property("speed", [](NavMeshAgent* a) { return a->speed(); }, [](NavMeshAgent* a, float v) { a->SetSpeed(v); })
        .Property("acceleration", [](NavMeshAgent* a) { return a->acceleration(); },
                  [](NavMeshAgent* a, float v) { a->SetAcceleration(v); })
        .Property("stoppingDistance", [](NavMeshAgent* a) { return a->stoppingDistance(); },
                  [](NavMeshAgent* a, float v) { a->SetStoppingDistance(v); })
        .Property("obstacleAvoidanceType", [](NavMeshAgent* a) { return int(a->obstacleAvoidanceType()); },
                  [](NavMeshAgent* a, int v) {
                      // Out of range values from scripts change nothing.
                      if (v >= 0 && v <= 4) a->SetObstacleAvoidanceType(engine::ObstacleAvoidanceType(v));
                  })
        .Property("updateRotation", [](NavMeshAgent* a) { return a->updateRotation(); },
                  [](NavMeshAgent* a, bool v) { a->SetUpdateRotation(v); })
        .Property("isStopped", [](NavMeshAgent* a) { return a->isStopped(); }, [](NavMeshAgent* a, bool v) { a->SetIsStopped(v); })
        .Property("velocity", [](NavMeshAgent* a) { return a->velocity(); }, [](NavMeshAgent* a, Vector3 v) { a->SetVelocity(v); })
        .Property("destination", [](NavMeshAgent* a) { return a->destination(); },
                  [](NavMeshAgent* a, Vector3 v) { a->SetDestination(v); })
        .Property("isOnNavMesh", [](NavMeshAgent* a) { return a->isOnNavMesh(); })
        .Property("pathPending", [](NavMeshAgent* a) { return a->pathPending(); })
        .Property("hasPath", [](NavMeshAgent* a) { return a->hasPath(); })
        .Property("remainingDistance", [](NavMeshAgent* a) { return a->remainingDistance(); })
        .Property("steeringTarget", [](NavMeshAgent* a) { return a->steeringTarget(); })
        .Property("nextPosition", [](NavMeshAgent* a) { return a->nextPosition(); })
        .Property("path", [](NavMeshAgent* a) { return std::make_shared<NavMeshPath>(a->path()); })
        .Method("SetDestination", [](NavMeshAgent* a, Vector3 v) { return a->SetDestination(v); })
        .Method("ResetPath", [](NavMeshAgent* a) { a->ResetPath(); })
        .Method("Warp", [](NavMeshAgent* a, Vector3 v) { return a->Warp(v); })
        .Method("Move", [](NavMeshAgent* a, Vector3 v) { a->Move(v); });

    engine::lua::LuaModule joystick = state.Module("KrelJoystick");
    // Scripts may tune the movement range, but held is only reported, since it has no setter.
    joystick.Class<engine::JoystickStick, engine::Behaviour>("JoystickStick")
        .Property("movementRange", [](engine::JoystickStick* s) { return s->movementRange(); },
                  [](engine::JoystickStick* s, float v) { s->SetMovementRange(v); })
        .Property("held", [](engine::JoystickStick* s) { return s->held(); });
    // This class has no factory and no instance members: axes are polled by name through the
    // static call, without a reference to a stick.
    joystick.Class<engine::JoystickAxes>("JoystickAxes")
        .Static("GetAxis", [](std::string name) { return engine::JoystickAxes::GetAxis(name); });
}
