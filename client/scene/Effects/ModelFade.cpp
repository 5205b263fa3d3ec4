/*
 * Fades an overlay on a model's skinned meshes by changing the alpha of the one material copy they
 * share. SetMaterial must come first; PlayAni then records the start and the distance to go, and
 * Update turns elapsed time into a fraction that SetCurAniValue maps to an alpha. When a timed
 * fade ends, Update may destroy the component, and OnDestroy takes the overlay off.
 */
#include "client/scene/Effects/ModelFade.h"

#include <algorithm>
#include <cmath>

#include "client/scene/Rendering/Utilities/ActiveComponentsBelow.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Renderers.h"

engine::MaterialPropertyBlock& ModelFade::GetMaterialPropertyBlock() {
    if (!_propertyBlock) _propertyBlock = std::make_unique<engine::MaterialPropertyBlock>();
    return *_propertyBlock;
}

bool ModelFade::Filtered(const engine::GameObject* go) const {
    // Matches the object's own name exactly; naming a parent does not cover its children.
    return go && std::find(filter.begin(), filter.end(), go->name()) != filter.end();
}

std::vector<engine::SkinnedMeshRenderer*> ModelFade::Meshes() const {
    if (!gameObject()) return {};
    return ActiveComponentsBelow<engine::SkinnedMeshRenderer>(gameObject());
}

void ModelFade::OnEnable() {
    engine::MaterialPropertyBlock& block = GetMaterialPropertyBlock();
    for (engine::SkinnedMeshRenderer* r : Meshes()) {
        if (Filtered(r->gameObject())) continue;
        block.SetFloat(kOutlineWidth, 0.0f);
        r->SetPropertyBlock(block);
    }
}

void ModelFade::ResetOutline() {
    engine::MaterialPropertyBlock& block = GetMaterialPropertyBlock();
    // The block is static and still holds the outline width from OnEnable, so it is emptied before
    // it is set again.
    block.Clear();
    for (engine::SkinnedMeshRenderer* r : Meshes())
        if (!Filtered(r->gameObject())) r->SetPropertyBlock(block);
}

void ModelFade::OnDisable() { ResetOutline(); }

void ModelFade::AddFilter(const std::string& name) {
    // The filter is read when a method walks the meshes, so a name added after SetMaterial leaves
    // the overlay on that mesh until RemoveMaterial.
    if (std::find(filter.begin(), filter.end(), name) == filter.end()) filter.push_back(name);
}

void ModelFade::AddMaterial(const std::shared_ptr<engine::Material>& mat) {
    if (!mat) {
        engine::Log::Warning("[ModelFade]AddMaterial: no material", gameObject());
        return;
    }
    for (engine::SkinnedMeshRenderer* r : Meshes()) {
        if (Filtered(r->gameObject()) || r->sharedMaterials().empty()) continue;
        std::vector<std::shared_ptr<engine::Material>> mats = r->sharedMaterials();
        mats.push_back(mat);
        r->SetSharedMaterials(std::move(mats));
    }
}

void ModelFade::RemoveMaterial(const std::shared_ptr<engine::Material>& mat) {
    if (!mat) return;
    for (engine::SkinnedMeshRenderer* r : Meshes()) {
        const auto& now = r->sharedMaterials();
        if (std::find(now.begin(), now.end(), mat) == now.end()) continue;
        std::vector<std::shared_ptr<engine::Material>> mats = now;
        std::erase(mats, mat);
        r->SetSharedMaterials(std::move(mats));
    }
}

void ModelFade::SetMaterial(const std::shared_ptr<engine::Material>& mat) {
    if (!mat) {
        engine::Log::Warning("[ModelFade]SetMaterial: no material", gameObject());
        return;
    }
    // The earlier copy would otherwise stay on the model with nothing left to take it off.
    if (std::shared_ptr<engine::Material> old = std::move(blackMaterial)) RemoveMaterial(old);
    blackMaterial = engine::Material::CreateCopy(*mat);
    AddMaterial(blackMaterial);
}

void ModelFade::SetAlpha(float alpha) {
    if (!blackMaterial) return;
    engine::Color c = blackMaterial->GetColor(kColor);
    c.a = alpha;
    blackMaterial->SetColor(kColor, c);
}

void ModelFade::SetCurAniValue(float fraction) { SetAlpha(startAlpha - offsetAlpha * fraction); }

void ModelFade::PlayAni(float alpha, float time, float) {
    if (!blackMaterial) {
        engine::Log::Warning("[ModelFade]PlayAni: no overlay material, SetMaterial first", gameObject());
        return;
    }
    // NaN compares false both here with 0 and in Update's end test, so such a fade would never
    // finish.
    if (!std::isfinite(alpha) || std::isnan(time)) {
        engine::Log::Warning("[ModelFade]PlayAni: alpha and time must be numbers", gameObject());
        return;
    }
    // Starts from the present alpha, so a new call in the middle of a fade goes on without a jump.
    startAlpha = blackMaterial->GetColor(kColor).a;
    offsetAlpha = startAlpha - alpha;
    curTime = 0;
    if (time <= 0) {
        aniTime = 0;
        // An immediate change leaves aniTime at 0, so Update returns early and isAutoDestroy does
        // not apply.
        SetAlpha(alpha);
        return;
    }
    aniTime = time;
}

void ModelFade::Update() {
    if (aniTime <= 0) return;
    curTime += engine::Time::deltaTime();
    float fraction;
    bool ended = false;
    if (curTime >= aniTime) {
        curTime = 0;
        aniTime = 0;
        // Exactly 1 even when the last step overshoots, so the alpha does not run past the target.
        fraction = 1;
        ended = true;
    } else {
        fraction = curTime / aniTime;
    }
    SetCurAniValue(fraction);
    if (ended && isAutoDestroy) engine::Object::Destroy(this);
}

void ModelFade::OnDestroy() {
    ResetOutline();
    if (std::shared_ptr<engine::Material> copy = std::move(blackMaterial)) RemoveMaterial(copy);
}
