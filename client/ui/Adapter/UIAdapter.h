#pragma once
// Fits a panel's rectangle to an area of the screen (the safe area, an
// adjusted safe area, the whole screen or a centred band on very wide
// screens) and reports each application to the scripts.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"

namespace KrelGame {

class UIAdapter : public engine::UIBehaviour {
public:
    enum class Mode { SafeArea = 0, ScreenRatio = 1, FullScreen = 2, SafeAreaAdjust = 3, SafeAreaWX = 4, SafeAreaWithoutWX = 5 };

    // The whole screen in canvas units.
    static engine::Rect ScreenRect();
    // true: screen pixels to device pixels; false: device pixels to canvas units.
    static engine::Rect ScaleScreen(bool useRealScreen, engine::Rect rect);
    static engine::Rect SafeArea(bool useWX);
    static bool KeepTwoSideSafeArea();
    static bool IsPortrait();
    // Applies every adapter, then executes every full-screen background.
    static void OnOrientationChanged();

    Mode AdaptMode() const { return realMode; }
    engine::Vector2 ReverseOffset() const { return _reverseOffset; }
    void ApplyByMode();

    Mode _mode = Mode::SafeArea;
    Mode realMode = Mode::FullScreen;
    float _topOffset = 62;
    float _bottomOffset = 62;
    float _defaultResourceBarHeight = 60;
    bool withResourceBar = true;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static const std::vector<UIAdapter*>& adapters() { return _adapters; }
    // Limits the insets of `area` (canvas units) by the offsets; with the
    // allowance, the resource bar's height is given back at the top.
    engine::Rect AdjustSafeArea(engine::Rect area, bool resourceBarAllowance) const;

private:
    void Apply(engine::Rect area);
    void OnDimensionsChange();
    void OnSafeAreaChange();
    void ReadOffsets(float fallback);

    engine::Vector2 _reverseOffset{0, 0};
    engine::Ref<engine::RectTransform> _rectTrans;
    bool _isChanging = false;
    bool _applyOnEnable = true;
    engine::EventHandle dimensionHandle_ = 0;
    engine::EventHandle safeAreaHandle_ = 0;
    void* dimensionSource_ = nullptr;
    void* safeAreaSource_ = nullptr;
    static inline std::vector<UIAdapter*> _adapters;
};

}  // namespace KrelGame
