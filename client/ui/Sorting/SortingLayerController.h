#pragma once
// Makes a part of a panel that renders on its own (a nested canvas, or the particle systems and trails below it)
// take its sorting from the nearest suitable canvas above, plus a fixed order step, and re-applies it whenever the
// scripts move the panel to another sorting layer or order. Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Renderers.h"

class SortingLayerController : public engine::Behaviour {
public:
    // "Normal" kinds sort the object as a canvas, "Effect" kinds its particles and trails; "Inherit" kinds follow
    // the nearest canvas above, the others only a panel canvas.
    enum class LayerSettingType : int32_t { Normal = 0, Effect = 1, InheritNormal = 2, InheritEffect = 3 };
    struct LayerUtils {
        std::string layerName;
        int32_t layerOrder = 0;
        int32_t layerId = 0;
    };
    using OnCanvasLayerChanged = std::function<void(SortingLayerController*)>;
    using OnSortingLayerDestroyed = std::function<void(int32_t)>;

    // The scripts' single handlers; native listeners subscribe beside them, raised after them.
    OnCanvasLayerChanged onCanvasLayerChanged;
    OnSortingLayerDestroyed onSortingLayerDestroyed;
    engine::Event<SortingLayerController*> canvasLayerChangedListeners;
    engine::Event<int32_t> sortingLayerDestroyedListeners;
    LayerSettingType layerSettingType = LayerSettingType::Normal;
    bool autoSetting = true;
    bool hasAutoSetting = false;
    int32_t orderOpValue = 0;
    // Found once below the object (inactive ones too); SetLayerSelf forgets them.
    std::optional<std::vector<engine::Ref<engine::ParticleSystem>>> particles;
    std::optional<std::vector<engine::Ref<engine::TrailRenderer>>> trails;
    bool hasRemoveCanvas = false;
    bool hasCallRemoveCanvas = false;

    // Searches the effects again and applies the sorting now.
    void SetLayerSelf();
    // Normal kinds with automatic application only.
    void RemoveCanvas();
    void AddCanvas();

    void AutoSetLayer();
    bool SetLayer();
    std::optional<LayerUtils> GetPanelLayer();
    bool CheckCanvasValid(engine::Canvas* canvas);
    // The layer name is not used: the id names the layer.
    void SetNormalLayer(const std::string& layerName, int32_t order, int32_t layerId);
    void SetEffectLayer(const std::string& layerName, int32_t order, int32_t layerId);
    // Names from the root down to `go`, joined with "/".
    static std::string GetRootPath(engine::GameObject* go);
    void OnPanelSortingLayerChanged(engine::GameObject* panel, const std::string& layerName, int32_t order);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void RaiseCanvasLayerChanged();
    bool IsNormalKind() const {
        return layerSettingType == LayerSettingType::Normal || layerSettingType == LayerSettingType::InheritNormal;
    }
    bool IsInheritKind() const {
        return layerSettingType == LayerSettingType::InheritNormal ||
               layerSettingType == LayerSettingType::InheritEffect;
    }
    std::optional<engine::EventHandle> listener_;
};

// Registers the sorting components for templates (once).
void RegisterSortingComponents();
