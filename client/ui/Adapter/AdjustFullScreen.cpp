/*
 * Sizes a background rectangle to the screen, then passes its scale factor and position to its
 * followers. Execute does both, and is reached from the start coroutine, from OnEnable after a
 * failed attempt, and from OnOrientationChanged, which walks the static list kept by Awake and
 * OnDestroy. Image modes that find no usable picture set dirty, and the next OnEnable tries again.
 */
#include "client/ui/Adapter/AdjustFullScreen.h"

#include <algorithm>
#include <cmath>

#include "client/ui/Adapter/AdjustPos.h"
#include "client/ui/Adapter/ScalerAdjust.h"
#include "client/ui/Adapter/UIAdapter.h"
#include "client/ui/UIManager.h"
#include "client/ui/UITools.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Graphic.h"

using engine::Vector2;

void AdjustFullScreen::Awake() {
    selfRt = rectTransform();
    // Ratio mode scales from this size and not from the current one, so repeated runs do not
    // compound.
    if (selfRt.Get()) selfOriginSize = selfRt->size();
    _adjustBehavs.push_back(this);
}

void AdjustFullScreen::OnDestroy() { std::erase(_adjustBehavs, this); }

void AdjustFullScreen::Start() { StartCoroutine(StartRoutine()); }

// Sizing waits one frame after the start, or two with _delayExecute.
engine::Routine AdjustFullScreen::StartRoutine() {
    co_await engine::NextFrame{};
    if (!_delayExecute) Execute();
    co_await engine::NextFrame{};
    if (_delayExecute) Execute();
}

void AdjustFullScreen::OnEnable() {
    if (!dirty) return;
    // Cleared first, because Execute may set it again.
    dirty = false;
    if (_delayExecute) Invoke("Execute", 0, [this] { Execute(); });
    else Execute();
}

void AdjustFullScreen::OnOrientationChanged() {
    // Works on a copy and rechecks the live list, so an Execute that adds or destroys backgrounds
    // neither breaks the loop nor leads to a call on a removed one.
    auto list = _adjustBehavs;
    for (AdjustFullScreen* a : list)
        if (std::find(_adjustBehavs.begin(), _adjustBehavs.end(), a) != _adjustBehavs.end()) a->Execute();
}

void AdjustFullScreen::Execute() {
    if (!selfRt.Get()) selfRt = rectTransform();
    AdjustByScreen();
    if (!selfRt.Get()) return;
    Vector2 pos = selfRt->anchoredPosition();
    // Followers are placed even when the sizing gave up early; after a missing picture the factor
    // is 1.
    for (AdjustPos* p : sonList) p->SetPos(cur_factor, pos.x, pos.y);
}

void AdjustFullScreen::AdjustByScreen() {
    engine::RectTransform* rt = selfRt.Get();
    if (!ScalerAdjust::Inst || !rt) return;
    cur_factor = 1;
    const engine::Rect S = KrelGame::UIAdapter::ScreenRect();
    if (S.width == 0 || S.height == 0) return;
    // With both anchors at the centre, the size delta is the rectangle's full size.
    rt->SetAnchors(Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f));
    rt->SetPivot(Vector2(0.5f, 0.5f));
    switch (mode) {
    case _Mode::Strech:
        rt->SetSizeDelta(Vector2(S.width + 2, S.height + 2));
        break;
    case _Mode::Ratio: {
        if (S.width <= selfOriginSize.x && S.height <= selfOriginSize.y) {
            rt->SetSizeDelta(selfOriginSize);
            break;
        }
        // A 2400 x 1080 screen and a 1920 x 1080 original give 2400 / 1920 = 1.25, then 1.26 with
        // the margin.
        float f = S.height > selfOriginSize.y ? S.height / selfOriginSize.y : S.width / selfOriginSize.x;
        f += 0.01f;
        rt->SetSizeDelta(selfOriginSize * f);
        cur_factor = f;
        break;
    }
    case _Mode::RatioRawImage:
    case _Mode::RatioImage: {
        Vector2 content;
        if (mode == _Mode::RatioRawImage) {
            auto* raw = GetComponent<engine::RawImage>();
            if (!raw || !raw->texture()) {
                dirty = true;
                return;
            }
            content = Vector2(float(raw->texture()->width()), float(raw->texture()->height()));
        } else {
            auto* img = GetComponent<engine::Image>();
            if (!img || !img->sprite() || img->type() != engine::Image::Type::Simple || img->pixelsPerUnit() <= 0) {
                dirty = true;
                return;
            }
            content = Vector2(img->sprite()->rect().width, img->sprite()->rect().height) / img->pixelsPerUnit();
        }
        if (content.x <= 0 || content.y <= 0) {
            dirty = true;
            return;
        }
        float f;
        // Either branch ends with the larger of the two ratios, so the picture covers both
        // directions: for a 1920 x 1080 screen and 1000 x 1000 content, 1.08 leaves the width
        // short, so 1.92 is taken.
        if (ScalerAdjust::IsMatchHeight()) {
            f = S.height / content.y;
            if (content.x * f < S.width) f = S.width / content.x;
        } else {
            f = S.width / content.x;
            if (content.y * f < S.height) f = S.height / content.y;
        }
        f += 0.01f;
        rt->SetSizeDelta(content * f);
        cur_factor = f;
        break;
    }
    }
    auto* adapter = GetComponentInParent<KrelGame::UIAdapter>();
    if (adapter && adapter->AdaptMode() != KrelGame::UIAdapter::Mode::FullScreen && UIManager::SafeRectTransform()) {
        Vector2 local;
        // The screen centre, converted into the safe rectangle's space, gives y, while x goes back
        // to 0. Execute reads this position afterwards for the followers.
        Vector2 centre(float(engine::Screen::width()) * 0.5f, float(engine::Screen::height()) * 0.5f);
        UITools::Screen2UIPoint(centre, local, UIManager::SafeRectTransform());
        rt->SetAnchoredPosition(Vector2(0, local.y));
    }
}
