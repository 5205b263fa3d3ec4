#pragma once
// Makes particle effects and nested canvases inside a clip mask (a list's viewport) respect it: graphics on
// nested canvases get the mask's rectangle as their own rect clip, particle materials a stencil reference and
// comparison, and the mask's area a mask material with the same reference. One stencil id per canvas, shared by
// every mask of the process.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/content/Material.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectMask2D.h"

class SortingLayerController;
namespace engine {
class RichLabel;
class RichSubMesh;
}  // namespace engine

class KrelEffectMask : public engine::Behaviour {
public:
    engine::Ref<engine::RectMask2D> rectMask2D;
    bool hasSetMaskMat = false;
    std::shared_ptr<engine::Material> maskMat;
    int32_t effectStencilOffset = 0;
    static inline int32_t cacheStencilCounter = 0;
    static inline std::unordered_map<int32_t, int32_t> cacheCounters;
    std::map<int32_t, engine::Ref<SortingLayerController>> sortingLayerCtrls;
    engine::Ref<engine::Canvas> maskCanvas;

    // The stencil reference for the canvas with an offset (0 for none).
    static int32_t GetEffectStencil(engine::Canvas* canvas, int32_t offset);
    // Every particle system below (inactive ones too) back to unclipped: comparison 8, reference 0.
    static void ClearMatStencilValueByGo(engine::GameObject* go);

    void SetParticleClipByGO(engine::GameObject* go);
    void SetImageClipByGO(engine::GameObject* go);
    void Refresh();
    static bool IsParticleEffect(const SortingLayerController* ctrl);
    void OnTextSubMeshUIChanged(engine::RichSubMesh* subMesh);
    void OnCanvasLayerChanged(SortingLayerController* ctrl);
    void OnSortingLayerDestroy(int32_t instanceId);
    void OnPanelCanvasChanged(engine::GameObject* panel, const std::string& layerName, int32_t order);

    void DoClip();
    void Init();
    void FindCanvas();
    void Fill();
    void SetImageClip(SortingLayerController* ctrl);
    void CheckParticles(engine::GameObject* go);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The mask-material copy the mask image carries now (made by this mask).
    const std::shared_ptr<engine::Material>& maskMaterialCopy() const { return maskCopy_; }

    static void ResetForTests() {
        cacheStencilCounter = 0;
        cacheCounters.clear();
    }

private:
    struct Subscription {
        engine::EventHandle changed = 0;
        engine::EventHandle destroyed = 0;
    };
    void Listen(SortingLayerController* ctrl);
    void Unlisten(int32_t id);
    void UnlistenAll();
    void ListenToLabels();
    void UnlistenLabels();

    std::map<int32_t, Subscription> subscriptions_;
    std::map<int32_t, std::pair<engine::Ref<engine::RichLabel>, engine::EventHandle>> labels_;
    std::shared_ptr<engine::Material> maskCopy_;
    std::optional<engine::EventHandle> panelListener_;
};

// Registers the clipping components for templates (once).
void RegisterEffectMaskComponents();
