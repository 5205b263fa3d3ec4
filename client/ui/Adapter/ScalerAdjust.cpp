/*
 * Keeps one ScalerAdjust registered in Inst and turns display changes into layout passes. Update
 * compares the system size, DeviceTool's resolution and the orientation with the values it last
 * saw. A new resolution, like a resized rectangle, schedules a pass for the end of the frame,
 * while a new orientation goes straight to the adapters. The pass sets the scaler's match, raises
 * OnDimensionsChange and then refits the backgrounds.
 */
#include "client/ui/Adapter/ScalerAdjust.h"

#include <cfloat>

#include "client/platform/Device/DeviceTool.h"
#include "client/ui/Adapter/AdjustFullScreen.h"
#include "client/ui/Adapter/UIAdapter.h"
#include "client/ui/UITools.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

ScalerAdjust* ScalerAdjust::Inst = nullptr;

engine::Rect ScalerAdjust::SafeArea() { return _safeArea ? *_safeArea : DeviceTool::SafeArea(); }

engine::Vector2 ScalerAdjust::ScreenSize() { return DeviceTool::realtimeResolution; }

void ScalerAdjust::SetReferenceResolution(int width, int height) {
    referenceWidth = width;
    referenceHeight = height;
}

bool ScalerAdjust::IsMatchHeight() {
    engine::Vector2 s = ScreenSize();
    if (s.y == 0) return false;
    // The reference shape is 750 / 1334, about 0.5622, so a 1080 x 1920 screen (0.5625) matches
    // height and a 1080 x 2400 one (0.45) matches width.
    return s.x / s.y - ModeReferResolution.x / ModeReferResolution.y >= -FLT_MIN;
}

void ScalerAdjust::AdjustScalerMatch() {
    engine::CanvasScaler* scaler = Scaler();
    if (!scaler) {
        engine::Log::Info("[ScalerAdjust]没有绑定CanvasScaler");
        return;
    }
    engine::Vector2 ref = scaler->referenceResolution();
    if (ref.x <= 0 || ref.y <= 0) {
        engine::Log::Error(engine::Format("[ScalerAdjust]referenceResolution值错误：{0}", engine::Format("({0}, {1})", ref.x, ref.y)));
        return;
    }
    scaler->SetMatchWidthOrHeight(IsMatchHeight() ? 1.0f : 0.0f);
}

void ScalerAdjust::LogSafeArea() {
    engine::Rect a = SafeArea();
    engine::Log::Info(engine::Format("DisplayModule:安全区域 (x:{0:0.0}, y:{1:0.0}, width:{2:0.0}, height:{3:0.0})", a.x,
                                     a.y, a.width, a.height));
}

void ScalerAdjust::Awake() {
    // A second instance destroys its own component and leaves Inst alone; OnDestroy compares with
    // Inst for the same reason.
    if (Inst && Inst != this) {
        engine::Object::Destroy(this);
        return;
    }
    Inst = this;
    DeviceTool::realtimeResolution =
        engine::Vector2(float(engine::Screen::width()), float(engine::Screen::height()));
    lastScreenSize = DeviceTool::realtimeResolution;
    engine::Object::DontDestroyOnLoad(gameObject());
    AdjustScalerMatch();
    LogSafeArea();
}

void ScalerAdjust::OnDestroy() {
    if (Inst == this) Inst = nullptr;
}

void ScalerAdjust::Update() {
    const int sw = engine::Screen::systemWidth(), sh = engine::Screen::systemHeight();
    // The stored size starts at 0 x 0, so the first Update with a real display size takes this
    // branch too.
    if (sw != systemWidth || sh != systemHeight) {
        systemWidth = sw;
        systemHeight = sh;
        DeviceTool::SetRawResolution(engine::Vector2Int(sw, sh));
        engine::Log::Info(engine::Format("DisplayModule:更新设备分辨率width:{0}height:{1}", sw, sh));
        LogSafeArea();
        if (referenceWidth == 0 || referenceHeight == 0)
            DeviceTool::ResolutionLevel(engine::Screen::width(), engine::Screen::height());
        else
            DeviceTool::ResolutionLevel(referenceWidth, referenceHeight);
    }
    const engine::Vector2 device = DeviceTool::realtimeResolution;
    // Squared lengths are compared, so 1e-10 stands for a difference of 0.00001.
    if ((lastScreenSize - device).sqrMagnitude() >= 1e-10f) {
        StartDimensionRoutine();
        lastScreenSize = device;
    }
    const engine::ScreenOrientation o = engine::Screen::orientation();
    // The first reading is just stored, so the adapters are not told of a change at startup.
    if (!_screenOrientation) {
        _screenOrientation = o;
    } else if (*_screenOrientation != o) {
        _screenOrientation = o;
        // An empty _safeArea stays empty, because SafeArea() then asks DeviceTool on each call.
        if (_safeArea) _safeArea = DeviceTool::SafeArea();
        KrelGame::UIAdapter::OnOrientationChanged();
    }
}

void ScalerAdjust::OnRectTransformDimensionsChange() {
    if (gameObject() && gameObject()->activeInHierarchy()) StartDimensionRoutine();
}

void ScalerAdjust::StartDimensionRoutine() {
    // Several triggers in one frame share a single pass.
    if (dimensionPending_) return;
    dimensionPending_ = true;
    dimensionChangeCo = StartCoroutine(DoDimensionsChangeOnFrameEnd());
}

engine::Routine ScalerAdjust::DoDimensionsChangeOnFrameEnd() {
    co_await engine::WaitForEndOfFrame{};
    // Comes before the event because UIAdapter's handler reads the canvas offset and width from
    // UITools.
    UITools::ResetCanvasCache();
    AdjustScalerMatch();
    OnDimensionsChange.Raise();
    // Every background below the canvas, inactive ones included.
    for (AdjustFullScreen* a : gameObject()->GetComponentsInChildren<AdjustFullScreen>(true)) a->Execute();
    // Cleared after the listeners and backgrounds have run, so a resize they cause while running
    // does not queue another pass.
    dimensionPending_ = false;
    engine::Log::Info(engine::Format("[ScalerAdjust] DoDimensionsChangeOnFrameEnd,Screen width:{0},height:{1}",
                                     engine::Screen::width(), engine::Screen::height()));
}

void ScalerAdjust::ResetForTests() {
    Inst = nullptr;
    _safeArea.reset();
    lastScreenSize = engine::Vector2::zero;
    referenceWidth = referenceHeight = 0;
    DeviceTool::realtimeResolution = engine::Vector2::zero;
    DeviceTool::ResetForTests();
}
