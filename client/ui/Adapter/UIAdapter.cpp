/*
 * Turns a mode into an area in canvas units and writes it to the panel as offsets from its parent.
 * ApplyByMode picks the area, SafeArea and AdjustSafeArea shape the safe one, and Apply converts
 * it and notifies the scripts. The event handlers, the orientation broadcast and the call
 * scheduled on enable all lead to ApplyByMode. Awake must come first, since Apply does nothing
 * without the rectangle stored there.
 */
#include "client/ui/Adapter/UIAdapter.h"

#include <cmath>

#include "client/platform/Device/DeviceTool.h"
#include "client/platform/Device/DynamicResolution.h"
#include "client/script/Utility/Util.h"
#include "client/ui/Adapter/AdjustFullScreen.h"
#include "client/ui/Adapter/ScalerAdjust.h"
#include "client/ui/UITools.h"
#include "engine/core/GameObject.h"
#include "engine/core/Preferences.h"
#include "engine/core/Screen.h"

namespace KrelGame {

using engine::Rect;
using engine::Vector2;

bool UIAdapter::IsPortrait() {
    auto o = engine::Screen::orientation();
    return o == engine::ScreenOrientation::Portrait || o == engine::ScreenOrientation::PortraitUpsideDown;
}

bool UIAdapter::KeepTwoSideSafeArea() { return UITools::EnableTwoSideSafeArea(); }

// Uses one factor for both axes, taken from the axis the scaler matches. On a 1080 x 2400 device
// the width is matched, so device pixels are multiplied by 750 / 1080 and the screen becomes 750 x
// 1666.7 units. A zero dimension leaves the factor at 1.
Rect UIAdapter::ScaleScreen(bool useRealScreen, Rect rect) {
    const Vector2 device = DeviceTool::realtimeResolution;
    float f = 1;
    if (ScalerAdjust::IsMatchHeight()) {
        float d = useRealScreen ? float(engine::Screen::height()) : device.y;
        if (d != 0) f = useRealScreen ? device.y / d : ScalerAdjust::ModeReferResolution.y / d;
    } else {
        float d = useRealScreen ? float(engine::Screen::width()) : device.x;
        if (d != 0) f = useRealScreen ? device.x / d : ScalerAdjust::ModeReferResolution.x / d;
    }
    return Rect(rect.x * f, rect.y * f, rect.width * f, rect.height * f);
}

Rect UIAdapter::ScreenRect() {
    const Vector2 device = DeviceTool::realtimeResolution;
    return ScaleScreen(false, Rect(0, 0, device.x, device.y));
}

Rect UIAdapter::SafeArea(bool useWX) {
    // The insets are trimmed in device pixels, to be comparable with W and H; the return converts
    // to canvas units.
    Rect a = ScaleScreen(true, useWX ? DeviceTool::WXSafeArea() : ScalerAdjust::SafeArea());
    const float W = DeviceTool::realtimeResolution.x, H = DeviceTool::realtimeResolution.y;
    float x = a.x, y = a.y, w = a.width, h = a.height;
    const auto o = engine::Screen::orientation();
    if (!KeepTwoSideSafeArea()) {
        // The side opposite the cut-out gets half its inset.
        if (IsPortrait()) {
            // With H = 2400 and a safe area ending at 2300, the 100 pixels at the top give y = 50
            // and h = 2250. The bottom inset that was reported is replaced.
            float top = y + h;
            y = (H - top) / 2;
            h = top - y;
        } else if (o == engine::ScreenOrientation::LandscapeRight) {
            float right = x + w;
            x = (W - right) / 2;
            w = right - x;
        } else if (o == engine::ScreenOrientation::LandscapeLeft) {
            // An inset of x = 100 on the left leaves 50 free on the right: W - 100 - 50.
            w = W - 1.5f * x;
        } else {
            h = H - 1.5f * y;
        }
    }
    // Only the insets along the screen's long direction are kept; the other axis spans the whole
    // screen.
    if (IsPortrait()) return ScaleScreen(false, Rect(0, y, W, h));
    return ScaleScreen(false, Rect(x, 0, w, H));
}

Rect UIAdapter::AdjustSafeArea(Rect a, bool allowance) const {
    const Rect s = ScreenRect();
    auto top = [&] { return s.height - (a.y + a.height); };
    auto right = [&] { return s.width - (a.x + a.width); };
    auto setTop = [&](float t) { a.height = s.height - t - a.y; };
    auto setBottom = [&](float b) {
        // The top edge is remembered first, so moving the bottom changes the height and not the
        // top; setLeft does the same for the right edge.
        float topEdge = a.y + a.height;
        a.y = b;
        a.height = topEdge - b;
    };
    auto setRight = [&](float r) { a.width = s.width - r - a.x; };
    auto setLeft = [&](float l) {
        float rightEdge = a.x + a.width;
        a.x = l;
        a.width = rightEdge - l;
    };
    const auto o = engine::Screen::orientation();
    // Here an inset above 2 units is set to the offset, so 10 grows to 62 just as 90 shrinks to
    // it. The branches below only cut large insets down.
    if (KeepTwoSideSafeArea()) {
        if (std::abs(a.y) > 2) setBottom(_topOffset);
        if (top() > 2) setTop(_bottomOffset);
    } else if (IsPortrait()) {
        // With the default values a top inset of 90 becomes 62, or 62 - 60 = 2 with the allowance.
        if (top() > _topOffset) setTop(_topOffset - (allowance ? _defaultResourceBarHeight : 0));
        if (a.y > _bottomOffset / 2) setBottom(_bottomOffset / 2);
    } else if (o == engine::ScreenOrientation::LandscapeLeft) {
        if (right() > _bottomOffset / 2) setRight(_bottomOffset / 2);
        if (a.x > _topOffset) setLeft(_topOffset);
    } else if (o == engine::ScreenOrientation::LandscapeRight) {
        if (right() > _bottomOffset) setRight(_bottomOffset);
        if (a.x > _topOffset / 2) setLeft(_topOffset / 2);
    } else {
        if (top() > _topOffset / 2) setTop(_topOffset / 2);
        if (a.y > _bottomOffset) setBottom(_bottomOffset);
    }
    return a;
}

void UIAdapter::ApplyByMode() {
    realMode = _mode;
    // A value outside the enum leaves the rectangle as it was, though realMode already holds it.
    if (int(_mode) > 5 || int(_mode) < 0) return;
    auto ratioArea = [] {
        float off = UITools::AdapterCanvasOffset();
        if (off > 0) return Rect(off, 0, float(UITools::AdapterCanvasWidth()), ScreenRect().height);
        return ScreenRect();
    };
    Rect area;
    switch (_mode) {
    case Mode::ScreenRatio:
        area = ratioArea();
        break;
    case Mode::FullScreen:
        area = ScreenRect();
        break;
    case Mode::SafeAreaWX:
    case Mode::SafeAreaWithoutWX:
        // Both modes are handled as SafeAreaAdjust, and realMode is what AdaptMode() reports.
        realMode = Mode::SafeAreaAdjust;
        [[fallthrough]];
    case Mode::SafeArea:
    case Mode::SafeAreaAdjust:
        area = SafeArea(false);
        // An all-zero safe area would collapse the panel, so the screen-ratio area takes its
        // place.
        if (area == Rect::zero) {
            area = ratioArea();
            realMode = Mode::ScreenRatio;
        } else if (realMode == Mode::SafeAreaAdjust) {
            area = AdjustSafeArea(area, !withResourceBar);
        }
        break;
    }
    Apply(area);
}

void UIAdapter::Apply(Rect area) {
    engine::RectTransform* rt = _rectTrans.Get();
    if (!rt) return;
    // OnDimensionsChange returns at once while this is set, so a resize reported during these
    // writes cannot re-enter Apply.
    _isChanging = true;
    // With the anchors at the parent's corners, the offsets are distances from its edges: positive
    // inwards for left and bottom, negative inwards for right and top. An area ending 62 units
    // below the screen's top gives top = -62.
    rt->SetAnchors(Vector2::zero, Vector2::one);
    rt->SetSizeDelta(Vector2::zero);
    rt->SetAnchoredPosition(Vector2::zero);
    const Rect s = ScreenRect();
    float right = (area.x + area.width) - (s.x + s.width);
    float top = (area.y + area.height) - (s.y + s.height);
    float left = area.x - s.x;
    float bottom = area.y - s.y;
    engine::GameObject* parentGo = gameObject()->parentObject();
    UIAdapter* parent = parentGo ? parentGo->GetComponent<UIAdapter>() : nullptr;
    if (parent && parent->_rectTrans.Get()) {
        // The parent is already inset, so its offsets are taken out; otherwise the child would be
        // inset twice.
        Vector2 pmin = parent->_rectTrans->offsetMin(), pmax = parent->_rectTrans->offsetMax();
        left -= pmin.x;
        bottom -= pmin.y;
        right -= pmax.x;
        top -= pmax.y;
        // Makes up for the allowance the parent got in AdjustSafeArea. A child with top = -62
        // under a parent at -2 ends at -62 + 2 + 60 = 0.
        if (IsPortrait() && !parent->withResourceBar) top += _defaultResourceBarHeight;
    }
    rt->SetOffsetMin(Vector2(left, bottom));
    rt->SetOffsetMax(Vector2(right, top));
    _reverseOffset = Vector2(-rt->offsetMin().y, -rt->offsetMax().y);
    _isChanging = false;
    Tovrel::Util::CallMethod("EventManager", "OnGlobalEvent", {"OnUIAdapterApply", gameObject()->name()});
}

void UIAdapter::ReadOffsets(float fallback) {
    // The fallback counts only while no "AdapterOffset" is stored.
    float v = engine::PlayerPrefs::GetFloat("AdapterOffset", fallback);
    _topOffset = v;
    _bottomOffset = v;
}

void UIAdapter::Awake() {
    _rectTrans = rectTransform();
    // Stays listed until OnDestroy, so a disabled adapter still gets orientation changes.
    _adapters.push_back(this);
}

void UIAdapter::OnEnable() {
    if (DynamicResolution* d = DynamicResolution::Inst()) {
        safeAreaSource_ = d;
        safeAreaHandle_ = d->OnAdapterSafeAreaChange.Add([this] { OnSafeAreaChange(); });
    }
    if (ScalerAdjust* s = ScalerAdjust::Inst) {
        dimensionSource_ = s;
        dimensionHandle_ = s->OnDimensionsChange.Add([this] { OnDimensionsChange(); });
    }
    ReadOffsets(62);
    // True at first and set again by OnDisable, so re-enabling a panel schedules a fresh fit.
    if (_applyOnEnable) {
        _applyOnEnable = false;
        Invoke("ApplyByMode", 0, [this] { ApplyByMode(); });
    }
}

void UIAdapter::OnDisable() {
    // The handle belongs to the instance it came from, so it is removed only if that instance is
    // still the current one.
    if (safeAreaSource_ && DynamicResolution::Inst() == safeAreaSource_)
        DynamicResolution::Inst()->OnAdapterSafeAreaChange.Remove(safeAreaHandle_);
    if (dimensionSource_ && ScalerAdjust::Inst == dimensionSource_) ScalerAdjust::Inst->OnDimensionsChange.Remove(dimensionHandle_);
    safeAreaSource_ = dimensionSource_ = nullptr;
    _applyOnEnable = true;
}

void UIAdapter::OnDestroy() { std::erase(_adapters, this); }

void UIAdapter::OnDimensionsChange() {
    if (_isChanging) return;
    if (isActiveAndEnabled()) ApplyByMode();
    else _applyOnEnable = true;
}

void UIAdapter::OnSafeAreaChange() {
    ReadOffsets(0);
    ApplyByMode();
}

void UIAdapter::OnOrientationChanged() {
    // Applying calls into the scripts, which may create or destroy adapters. The loop therefore
    // runs over a copy and looks each pointer up in the live list before using it.
    auto list = _adapters;
    for (UIAdapter* a : list)
        if (std::find(_adapters.begin(), _adapters.end(), a) != _adapters.end()) a->ApplyByMode();
    AdjustFullScreen::OnOrientationChanged();
}

}  // namespace KrelGame
