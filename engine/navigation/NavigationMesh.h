#pragma once
// A navigation mesh in a scene: walkable triangles (a flat vertex list x, y, z, ..., three indices per triangle,
// an area id 0..31 per triangle, area 0 when none are given) and the agent it is built for. Built when its object
// is created with its scene, dropped when it is destroyed (its scene unloads). Bad triangles or a failed build
// log an error naming the scene and the object; sampling there then finds nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace engine {

class NavigationMesh : public Behaviour {
public:
    NavigationMesh();
    ~NavigationMesh() override;

    const std::vector<float>& vertices() const { return vertices_; }
    const std::vector<int32_t>& triangles() const { return triangles_; }
    const std::vector<int32_t>& areas() const { return areas_; }
    // Takes effect at the next Build.
    void SetTriangles(std::vector<float> vertices, std::vector<int32_t> triangles, std::vector<int32_t> areas = {});
    float agentRadius() const { return agentRadius_; }
    void SetAgentRadius(float v) { agentRadius_ = v; }
    float agentHeight() const { return agentHeight_; }
    void SetAgentHeight(float v) { agentHeight_ = v; }
    float agentClimb() const { return agentClimb_; }
    void SetAgentClimb(float v) { agentClimb_ = v; }
    // Steepest walkable slope in degrees.
    float agentSlope() const { return agentSlope_; }
    void SetAgentSlope(float v) { agentSlope_ = v; }
    float cellSize() const { return cellSize_; }
    void SetCellSize(float v) { cellSize_ = v; }
    // Sampled heights differ from the authored floor by at most this.
    float cellHeight() const { return cellHeight_; }
    void SetCellHeight(float v) { cellHeight_ = v; }

    // (Re)builds from the current settings; false (with the error logged) when the triangles are bad or the
    // build fails, leaving no mesh.
    bool Build();
    bool built() const { return mesh_ != nullptr; }
    // For agents and paths.
    dtNavMesh* navMesh() const { return mesh_.get(); }
    dtNavMeshQuery* query() const { return query_.get(); }
    // Every built mesh, oldest first.
    static const std::vector<NavigationMesh*>& All();

    void Awake() override;
    void OnDestroy() override;

private:
    template <class F, class C>
    friend void DeclareNavigationMeshFields(F& field, C& c);
    void Drop();
    struct MeshDeleter {
        void operator()(dtNavMesh* m) const;
    };
    struct QueryDeleter {
        void operator()(dtNavMeshQuery* q) const;
    };
    std::vector<float> vertices_;
    std::vector<int32_t> triangles_;
    std::vector<int32_t> areas_;
    float agentRadius_ = 0.5f;
    float agentHeight_ = 2;
    float agentClimb_ = 0.4f;
    float agentSlope_ = 45;
    float cellSize_ = 0.1f;
    float cellHeight_ = 0.05f;
    std::unique_ptr<dtNavMesh, MeshDeleter> mesh_;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
};

}  // namespace engine
