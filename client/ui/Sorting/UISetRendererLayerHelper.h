#pragma once
// Puts the renderer on its own object into a fixed sorting layer and order.
#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Renderers.h"

class UISetRendererLayerHelper : public engine::Behaviour {
public:
    std::string sortLayer = "TopLayer";
    int32_t order = 4;
    bool isAutoSetting = true;

    // Nothing when the object has no renderer.
    void SetRenderer(const std::string& layerName, int32_t order);

    void Start() override;
    void OnDestroy() override { render = nullptr; looked_ = false; }

private:
    engine::Ref<engine::Renderer> render;
    bool looked_ = false;
};
