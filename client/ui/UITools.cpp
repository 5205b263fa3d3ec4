#include "client/ui/UITools.h"

#include <cmath>

#include "client/ui/Adapter/ScalerAdjust.h"
#include "client/ui/Adapter/UIAdapter.h"
#include "client/ui/UIClickEffect.h"
#include "client/ui/UIManager.h"
#include "client/script/Lua/LuaBehaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/core/Screen.h"

float UITools::ScreenAdapterOffset() {
    const float w = float(engine::Screen::width()), h = float(engine::Screen::height());
    if (h <= 0 || w / h <= 2.0f) return 0;
    if (_screenAdapterOffset == 0) {
        float d = float(int(w * 750 / h)) - 1500;
        _screenAdapterOffset = d <= 124 ? d * 0.5f : 62;
    }
    return _screenAdapterOffset;
}

float UITools::AdapterCanvasOffset() {
    if (_adapterCanvasOffset) return *_adapterCanvasOffset;
    const int w = engine::Screen::width(), h = engine::Screen::height();
    if (h <= 0) return 0;
    const int b = int(double(w) * StandScreenSize.y / double(h));
    float v;
    if (b <= StandScreenSize.x) v = 0;
    else if (b > StandScreenSize.x + 2 * SpecialShapeScreenAdapterWidth) v = float(SpecialShapeScreenAdapterWidth);
    else v = float(b - StandScreenSize.x) * 0.5f;
    _adapterCanvasOffset = v;
    return v;
}

int32_t UITools::AdapterCanvasWidth() {
    if (_adapterCanvasWidth) return *_adapterCanvasWidth;
    const int w = engine::Screen::width(), h = engine::Screen::height();
    if (h <= 0) return StandScreenSize.x;
    const int cw = int(std::ceil(double(w) * StandScreenSize.y / double(h)));
    int32_t v = cw - StandScreenSize.x > 2 * SpecialShapeScreenAdapterWidth ? cw - 2 * SpecialShapeScreenAdapterWidth
                                                                             : StandScreenSize.x;
    _adapterCanvasWidth = v;
    return v;
}

void UITools::ResetCanvasCache() {
    _adapterCanvasOffset.reset();
    _adapterCanvasWidth.reset();
}

void UITools::SetEnableTwoSideSafeArea(bool v) {
    enableTwoSideSafeArea = v;
    KrelGame::UIAdapter::OnOrientationChanged();
}

bool UITools::Screen2UIPoint(engine::Vector2 screenPos, engine::Vector2& uiPos, engine::RectTransform* rect) {
    if (!rect) {
        if (ScalerAdjust::Inst) rect = ScalerAdjust::Inst->UIRoot();
        else if (engine::GameObject* go = engine::GameObject::Find("UICanvas"))
            rect = dynamic_cast<engine::RectTransform*>(go->transform());
    }
    engine::Camera* cam = nullptr;
    if (UIManager* ui = UIManager::GetInst()) cam = ui->UICamera();
    return engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screenPos, cam, uiPos);
}

void UITools::SetShowClickEffect(bool state) { UIClickEffect::ShowEffect = state; }

void UITools::ResetForTests() {
    enableTwoSideSafeArea = false;
    _screenAdapterOffset = 0;
    ResetCanvasCache();
    StandScreenSize = {1500, 750};
    SpecialShapeScreenAdapterWidth = 62;
}

// ---- panel instantiation (least form the panel manager needs; the interface tools complete it)

int32_t UITools::UILayer() {
    static const int32_t layer = engine::LayerMask::NameToLayer("UI");
    return layer;
}

engine::GameObject* UITools::_InstantiateUi(engine::GameObject* prefab) {
    if (!prefab) return nullptr;
    engine::Transform* root = nullptr;
    if (ScalerAdjust* adjust = ScalerAdjust::Inst) root = adjust->UIRoot();
    if (!root) root = UIManager::Root();
    engine::GameObject* go = engine::Instantiate(prefab, root, false);
    engine::Transform* t = go->transform();
    t->SetLocalScale(engine::Vector3::one);
    t->SetLocalRotation(engine::Quaternion::identity);
    if (!go->GetComponent<KrelGame::UIAdapter>()) t->SetLocalPosition(engine::Vector3::zero);
    go->SetActive(true);
    go->SetName(prefab->name());
    go->SetLayer(UILayer());
    if (!go->GetComponent<engine::GraphicRaycaster>()) go->AddComponent<engine::GraphicRaycaster>();
    engine::Canvas* canvas = go->GetComponent<engine::Canvas>();
    if (!canvas) canvas = go->AddComponent<engine::Canvas>();
    canvas->SetOverrideSorting(true);
    return go;
}

engine::GameObject* UITools::InstantiateUi(engine::GameObject* prefab) {
    engine::GameObject* go = _InstantiateUi(prefab);
    if (go && !go->GetComponent<Tovrel::LuaBehaviour>()) go->AddComponent<Tovrel::LuaBehaviour>();
    return go;
}
