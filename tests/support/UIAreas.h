#pragma once
// A ray-cast target on the interface covering the fraction (x0, y0)-(x1, y1) of its parent;
// later ones lie on top.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace krel::test {

inline engine::GameObject* MakeUIArea(engine::Transform* parent, const char* name, float x0, float y0, float x1,
                                      float y1, bool button = false) {
    auto* go = engine::GameObject::CreateWith<engine::RectTransform>(name);
    go->transform()->SetParent(parent, false);
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    rt->SetAnchorMin({x0, y0});
    rt->SetAnchorMax({x1, y1});
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({0, 0});
    go->AddComponent<engine::Image>();
    if (button) go->AddComponent<engine::Button>();
    engine::Canvas::ForceUpdateCanvases();
    return go;
}

}  // namespace krel::test
