/*
 * Tells the component registry which NavigationMesh fields it can reach by name, once, either
 * during static initialisation or on an earlier call.
 */
#include "engine/navigation/NavigationTypes.h"

#include "engine/navigation/NavigationMesh.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

// Being a friend of NavigationMesh, it reaches the private settings directly; the built mesh and
// its query are not listed.
template <class F, class C>
void DeclareNavigationMeshFields(F& field, C& c) {
    field("vertices", c.vertices_);
    field("triangles", c.triangles_);
    field("areas", c.areas_);
    field("agentRadius", c.agentRadius_);
    field("agentHeight", c.agentHeight_);
    field("agentClimb", c.agentClimb_);
    field("agentSlope", c.agentSlope_);
    field("cellSize", c.cellSize_);
    field("cellHeight", c.cellHeight_);
}

void RegisterNavigationTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterComponentFields<NavigationMesh>("NavigationMesh",
                                            [](auto& f, auto& c) { DeclareNavigationMeshFields(f, c); });
}

const bool kNavigationTypesRegistered = (RegisterNavigationTypes(), true);

}  // namespace engine
