/*
 * Edits the material lists of a model's renderers by copying each list, changing the copy and
 * setting it back. The material itself is shared, not cloned, so one instance serves the whole
 * model and can later be found again by pointer. Adding does not look for an earlier copy, while
 * removing takes out all copies at once.
 */
#include "client/scene/MaterialTool.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Renderers.h"

engine::Material* MaterialTool::LoadFromResource(std::string_view name) {
    return engine::Resources::Load<engine::Material>("Material/" + std::string(name));
}

void MaterialTool::AddMaterial(engine::GameObject* model, const std::shared_ptr<engine::Material>& additiveMat) {
    AddMaterial(model, additiveMat, std::nullopt);
}

void MaterialTool::AddMaterial(engine::GameObject* model, const std::shared_ptr<engine::Material>& additiveMat,
                               std::optional<std::type_index> filterType) {
    if (!model || !additiveMat || additiveMat->IsDestroyed()) return;
    const std::vector<engine::Renderer*> renderers = model->GetComponentsInChildren<engine::Renderer>(false);
    std::unordered_set<const engine::GameObject*> excepted;
    if (filterType) {
        // The filter excludes by object, so one matching component shields the renderers on the
        // same object but not those on its children. typeid compares the exact dynamic type: a
        // class derived from the filter type does not match.
        for (engine::Component* c : model->GetComponentsInChildren<engine::Component>(false))
            if (std::type_index(typeid(*c)) == *filterType) excepted.insert(c->gameObject());
    }
    for (engine::Renderer* r : renderers) {
        if (r->IsDestroyed() || excepted.count(r->gameObject())) continue;
        if (r->sharedMaterials().empty()) continue;
        std::vector<std::shared_ptr<engine::Material>> mats = r->sharedMaterials();
        mats.push_back(additiveMat);
        r->SetSharedMaterials(std::move(mats));
    }
}

void MaterialTool::RemoveMaterial(engine::GameObject* model, const std::shared_ptr<engine::Material>& additiveMat) {
    // Unlike adding, this accepts a destroyed material, so it can still be taken off the
    // renderers.
    if (!model || !additiveMat) return;
    for (engine::Renderer* r : model->GetComponentsInChildren<engine::Renderer>(false)) {
        const auto& current = r->sharedMaterials();
        // Renderers without the material keep their list untouched, which avoids a needless copy
        // and set.
        if (std::find(current.begin(), current.end(), additiveMat) == current.end()) continue;
        std::vector<std::shared_ptr<engine::Material>> mats = current;
        std::erase(mats, additiveMat);
        r->SetSharedMaterials(std::move(mats));
    }
}
