/*
 * Passes each kLayers pair to the engine's layer names, in array order.
 */
#include "client/startup/Client/ProjectLayers.h"

#include "engine/core/LayerMask.h"

namespace KrelGame {

void ProjectLayers::Apply() {
    for (const auto& [layer, name] : kLayers) engine::LayerMask::SetLayerName(layer, name);
}

}  // namespace KrelGame
