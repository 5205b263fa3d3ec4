#pragma once
// Static helpers of the interface. Here: the wide-screen metrics, the
// two-side safe-area switch, screen-to-interface points and the click
// effect switch.
#include <cstdint>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/ui/RectTransform.h"

class UITools {
public:
    static constexpr int32_t SPECIAL_SHAPE_SCREEEN_ADAPTER_WIDTH = 124;
    static inline engine::Vector2Int StandScreenSize{1500, 750};
    static inline int32_t SpecialShapeScreenAdapterWidth = 62;
    static inline bool IsPassedEvent = false;

    // Side offset for screens wider than 2:1 (0 otherwise); kept once non-zero.
    static float ScreenAdapterOffset();
    // Cached until ResetCanvasCache.
    static float AdapterCanvasOffset();
    static int32_t AdapterCanvasWidth();
    static void ResetCanvasCache();

    static bool EnableTwoSideSafeArea() { return enableTwoSideSafeArea; }
    // Stores the flag and re-applies every screen adapter.
    static void SetEnableTwoSideSafeArea(bool v);

    // A screen point as a local point of `rect` through the interface camera;
    // null `rect`: the adaptation root, or the "UICanvas" rectangle without one.
    static bool Screen2UIPoint(engine::Vector2 screenPos, engine::Vector2& uiPos, engine::RectTransform* rect = nullptr);

    static void SetShowClickEffect(bool state);

    static void ResetForTests();

    // ---- panel instantiation (least form the panel manager needs; the interface tools complete it)
    // A copy of `prefab` under the adaptation root with a Lua binding behaviour.
    static engine::GameObject* InstantiateUi(engine::GameObject* prefab);
    // The copy: local transform reset (position kept with a screen adapter), active, named as the
    // template, on the interface layer, with a raycaster and an override-sorting canvas.
    static engine::GameObject* _InstantiateUi(engine::GameObject* prefab);
    static int32_t UILayer();

private:
    static inline bool enableTwoSideSafeArea = false;
    static inline float _screenAdapterOffset = 0;
    static inline std::optional<float> _adapterCanvasOffset;
    static inline std::optional<int32_t> _adapterCanvasWidth;
};
