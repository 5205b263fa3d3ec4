#pragma once
// On the interface root's canvas: picks whether the scaler matches the
// screen's width or height and watches the display, the screen size and the
// orientation, telling the adapters when they change.
#include <optional>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Screen.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

class ScalerAdjust : public engine::UIBehaviour {
public:
    static ScalerAdjust* Inst;

    engine::Canvas* Canvas() const { return _rootCanvas.Get(); }
    engine::CanvasScaler* Scaler() const { return _scaler.Get(); }
    engine::RectTransform* UIRoot() const { return _uiRoot.Get(); }

    // Screen pixels.
    static engine::Rect SafeArea();
    // Device pixels.
    static engine::Vector2 ScreenSize();
    static void SetReferenceResolution(int width, int height);
    // The screen is at least as wide as the reference shape.
    static bool IsMatchHeight();

    engine::Event<> OnDimensionsChange;

    void AdjustScalerMatch();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnRectTransformDimensionsChange() override;

    engine::Ref<engine::Canvas> _rootCanvas;
    engine::Ref<engine::CanvasScaler> _scaler;
    engine::Ref<engine::RectTransform> _uiRoot;

    static inline std::optional<engine::Rect> _safeArea;
    static inline engine::Vector2 lastScreenSize;
    static inline int referenceWidth = 0;
    static inline int referenceHeight = 0;
    static inline const engine::Vector2 ModeReferResolution{750, 1334};

    static void ResetForTests();

private:
    void StartDimensionRoutine();
    engine::Routine DoDimensionsChangeOnFrameEnd();
    static void LogSafeArea();

    std::optional<engine::ScreenOrientation> _screenOrientation;
    int systemWidth = 0;
    int systemHeight = 0;
    engine::RoutineHandle dimensionChangeCo;
    bool dimensionPending_ = false;
};
