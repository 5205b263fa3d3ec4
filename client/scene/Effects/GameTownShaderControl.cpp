/*
 * Adds a hologram material on top of a statue's body renderers and takes it off again. Both
 * methods pick their renderers through Bodies, so they reach the same parts as long as the statue
 * is unchanged. Adds are not checked for duplicates, and each removal undoes one of them.
 */
#include "client/scene/Effects/GameTownShaderControl.h"

#include <string>
#include <vector>

#include "client/scene/Rendering/Utilities/ActiveComponentsBelow.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Renderers.h"

namespace {
// Keeps the renderers whose object name contains kBodyPart anywhere; the match is case-sensitive.
std::vector<engine::Renderer*> Bodies(engine::GameObject* statue) {
    std::vector<engine::Renderer*> out = ActiveComponentsBelow<engine::Renderer>(statue);
    std::erase_if(out, [](engine::Renderer* r) {
        return r->gameObject()->name().find(GameTownShaderControl::kBodyPart) == std::string::npos;
    });
    return out;
}
}  // namespace

void GameTownShaderControl::AddHologramMaterial(engine::GameObject* statue) {
    if (!statue) return;
    const std::shared_ptr<engine::Material> mat = hologramMat.Get() ? hologramMat.shared() : nullptr;
    if (!mat) {
        engine::Log::Warning("[GameTownShaderControl]no hologram material", gameObject());
        return;
    }
    for (engine::Renderer* r : Bodies(statue)) {
        // Works on a copy of the list, so the change takes effect only when it is set back.
        std::vector<std::shared_ptr<engine::Material>> mats = r->sharedMaterials();
        mats.push_back(mat);
        r->SetSharedMaterials(std::move(mats));
    }
}

void GameTownShaderControl::RemoveHologramMaterial(engine::GameObject* statue) {
    if (!statue) return;
    const engine::Material* mat = hologramMat.Get();
    if (!mat) {
        engine::Log::Warning("[GameTownShaderControl]no hologram material", gameObject());
        return;
    }
    // Compared by name, so another material object of the same name also counts as the hologram.
    const std::string& name = mat->name();
    for (engine::Renderer* r : Bodies(statue)) {
        std::vector<std::shared_ptr<engine::Material>> mats = r->sharedMaterials();
        // From the end, where the add put it: skin, holo, holo becomes skin, holo.
        for (size_t i = mats.size(); i-- > 0;)
            if (mats[i] && mats[i]->name() == name) {
                mats.erase(mats.begin() + std::ptrdiff_t(i));
                r->SetSharedMaterials(std::move(mats));
                // Needed after the move, which leaves mats unusable for further steps of the loop.
                break;
            }
    }
}
