#pragma once
// A fading overlay material on a model: a copy of the overlay is appended to the model's skinned meshes and its
// alpha runs from where it is to a target over a time, after which the component may remove itself. While it is
// enabled the model's outline is switched off through a property block shared by every fade.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Material.h"
#include "engine/content/MaterialPropertyBlock.h"
#include "engine/core/Behaviour.h"

namespace engine {
class SkinnedMeshRenderer;
}

class ModelFade : public engine::Behaviour {
public:
    static constexpr const char* kColor = "_Color";
    static constexpr const char* kOutlineWidth = "_Outline_Width";

    std::shared_ptr<engine::Material> blackMaterial;  // this component's own copy of the overlay
    std::vector<std::string> filter;  // objects whose renderers are left alone
    float curTime = 0;
    float aniTime = 0;  // 0: no fade runs
    float startAlpha = 0;
    float offsetAlpha = 0;
    bool isAutoDestroy = true;

    // Shared by every fade, made on first use.
    static engine::MaterialPropertyBlock& GetMaterialPropertyBlock();

    // Keeps a copy of `mat` as the overlay and appends it to the model; an earlier copy is taken off first.
    void SetMaterial(const std::shared_ptr<engine::Material>& mat);
    void AddFilter(const std::string& name);
    // Takes every occurrence of `mat` off the model's skinned meshes, filtered or not.
    void RemoveMaterial(const std::shared_ptr<engine::Material>& mat);
    // Fades the overlay's alpha to `alpha` over `time` seconds (at once for 0 or less). `delay` is not used.
    void PlayAni(float alpha, float time, float delay);
    // Appends `mat` to every unfiltered skinned mesh that has a material.
    void AddMaterial(const std::shared_ptr<engine::Material>& mat);
    void SetAlpha(float alpha);
    // The alpha at that fraction of the running fade.
    void SetCurAniValue(float fraction);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool Filtered(const engine::GameObject* go) const;
    std::vector<engine::SkinnedMeshRenderer*> Meshes() const;
    void ResetOutline();
    static inline std::unique_ptr<engine::MaterialPropertyBlock> _propertyBlock;
};
