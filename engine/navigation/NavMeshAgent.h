#pragma once
// An agent walking on the navigation meshes of the loaded scenes. Agents step once a frame after the
// every-frame callbacks and before the late ones, on scaled frame time. A destination asked for is planned in
// the agents' step of the next frame (path-pending until then), never on another thread. Agents do not avoid
// each other: the avoidance setting is only kept.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/navigation/NavMeshPath.h"

namespace engine {

class NavigationMesh;

enum class ObstacleAvoidanceType {
    NoObstacleAvoidance = 0,
    LowQualityObstacleAvoidance = 1,
    MedQualityObstacleAvoidance = 2,
    GoodQualityObstacleAvoidance = 3,
    HighQualityObstacleAvoidance = 4,
};

class NavMeshAgent : public Behaviour {
public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    float radius() const { return radius_; }
    void SetRadius(float v);
    float height() const { return height_; }
    void SetHeight(float v);
    // Degrees per second.
    float angularSpeed() const { return angularSpeed_; }
    void SetAngularSpeed(float v);
    float speed() const { return speed_; }
    void SetSpeed(float v);
    float acceleration() const { return acceleration_; }
    void SetAcceleration(float v);
    float stoppingDistance() const { return stoppingDistance_; }
    void SetStoppingDistance(float v);
    ObstacleAvoidanceType obstacleAvoidanceType() const { return avoidance_; }
    void SetObstacleAvoidanceType(ObstacleAvoidanceType v) { avoidance_ = v; }
    bool updateRotation() const { return updateRotation_; }
    void SetUpdateRotation(bool v) { updateRotation_ = v; }

    // The agent stands on a loaded mesh (within a small vertical tolerance).
    bool isOnNavMesh();
    // False, with an error line, when the agent is off the mesh, the point is not finite or no mesh point lies
    // near it; else a path to it is pending.
    bool SetDestination(Vector3 target);
    Vector3 destination() const { return destination_; }
    bool pathPending() const { return pending_ && MeshHeld(); }
    bool hasPath() const { return hasPath_ && MeshHeld(); }
    // A stopped agent keeps its path and does not follow it.
    bool isStopped() const { return stopped_; }
    void SetIsStopped(bool v) { stopped_ = v; }
    void ResetPath();
    // Along the remaining corners; infinity while pending, 0 without a path.
    float remainingDistance() const;
    NavMeshPath path() const { return path_; }
    Vector3 steeringTarget() const;

    Vector3 velocity() const { return velocity_; }
    // Moves the agent along the surface in the frame it is set (the next one when set between frames),
    // overriding path steering there.
    void SetVelocity(Vector3 v);
    // Moves along the surface at once by the offset (never off the mesh).
    void Move(Vector3 offset);
    // Places the agent on the nearest mesh point near `point` and clears its path; false (nothing moves) when
    // there is none.
    bool Warp(Vector3 point);
    Vector3 nextPosition() const { return position_; }

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    // One step of every active agent (the frame loop's hook runs it).
    static void StepAll(float dt);

private:
    template <class F, class C>
    friend void DeclareNavMeshAgentFields(F& field, C& c);
    struct Nav;
    static void Hook();
    void Join();
    void Leave();
    bool Attached();
    // The mesh placed on is still loaded as it was.
    bool MeshHeld() const;
    void Detach();
    // Looks for the nearest mesh point within the half extents, on `only` or on any mesh.
    bool FindNearest(Vector3 p, Vector3 extents, NavigationMesh* only, NavigationMesh*& mesh, uint32_t& ref,
                     Vector3& at) const;
    void PlaceAt(NavigationMesh* mesh, uint32_t ref, Vector3 at);
    void EnsurePlaced();
    Vector3 NearExtents() const;
    bool Plan();
    void Step(float dt);
    void Steer(float dt);
    // Moves along the surface toward `target`; answers the point reached.
    void MoveTo(Vector3 target);
    void RefreshCorners();
    void FollowTransform();

    float radius_ = 0.5f;
    float height_ = 2;
    float angularSpeed_ = 120;
    float speed_ = 3.5f;
    float acceleration_ = 8;
    float stoppingDistance_ = 0;
    ObstacleAvoidanceType avoidance_ = ObstacleAvoidanceType::HighQualityObstacleAvoidance;
    bool updateRotation_ = true;

    std::unique_ptr<Nav> nav_;
    Ref<NavigationMesh> mesh_;
    const void* meshData_ = nullptr;  // the Detour mesh placed on: a rebuilt mesh is another one
    bool placePending_ = true;        // look for the mesh at the next chance (new, or moved by code)
    Vector3 position_;
    Vector3 written_;  // what the agent last gave its transform
    bool hasWritten_ = false;
    Vector3 destination_;
    bool pending_ = false;
    int64_t requestFrame_ = 0;
    bool hasPath_ = false;
    bool stopped_ = false;
    NavMeshPath path_;
    Vector3 velocity_;
    int64_t velocityFrame_ = -1;
    size_t slot_ = SIZE_MAX;
};

}  // namespace engine
