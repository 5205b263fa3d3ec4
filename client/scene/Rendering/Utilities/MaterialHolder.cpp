/*
 * Assigns a prepared material by index; a slot whose handle holds none assigns null.
 */
#include "client/scene/Rendering/Utilities/MaterialHolder.h"

void MaterialHolder::SetRenderMat(int32_t idx) {
    if (idx < 0 || size_t(idx) >= Mats.size() || !Render) return;
    const auto& m = Mats[size_t(idx)];
    Render->SetMaterial(m.Get() ? m.shared() : nullptr);
}
