/*
 * Clears the mesh whenever it is asked for one, and registers the type with a hand-written reader
 * and writer for raycastTarget.
 */
#include "client/ui/BaseWidget/NoDrawBlock.h"
#include "engine/scene/ComponentRegistry.h"

#include "engine/ui/VertexHelper.h"

void NoDrawBlock::OnPopulateMesh(engine::VertexHelper& vh) { vh.Clear(); }

void RegisterNoDrawBlock() {
    if (engine::ComponentRegistry::Instance().Find("NoDrawBlock")) return;
    engine::RegisterComponent<NoDrawBlock>(
        "NoDrawBlock",
        [](NoDrawBlock& c, const engine::FieldReader& f) {
            // Starts from the present value, so the setter changes nothing if Read leaves the
            // variable alone.
            bool target = c.raycastTarget();
            f.Read("raycastTarget", target);
            c.SetRaycastTarget(target);
        },
        [](const NoDrawBlock& c, engine::FieldWriter& f) { f.Write("raycastTarget", c.raycastTarget()); });
}
