#pragma once
// A fixed colour, emission, tiling and fog set written on the own material
// instances of the object's mesh renderers when enabled (island map scenes).
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector4.h"
#include "engine/ui/Renderers.h"

class RenderPropertyBlock : public engine::Behaviour {
public:
    engine::Color _Color{1, 1, 1, 1};
    engine::Color _EmissionColor{0, 0, 0, 0};
    engine::Vector4 _TilingOffet{1, 1, 0, 0};  // tiling x, y, offset x, y
    float _FogDensity = 0.5f;
    int32_t sortingOrder = 0;
    engine::Ref<engine::MeshRenderer> _renderer;

    void OnEnable() override;
    void OnDisable() override;

private:
    template <class F>
    void ForEachRenderer(F&& f);
};
