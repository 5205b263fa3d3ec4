#include "client/ui/Layout/PreferredAutoSize.h"

#include "engine/core/GameObject.h"

void PreferredAutoSize::Collect() {
    _rectTrans = rectTransform();
    _imgs.clear();
    _txts.clear();
    if (FindImage)
        for (engine::Image* i : gameObject()->GetComponentsInChildren<engine::Image>(false)) _imgs.emplace_back(i);
    if (FindText)
        for (engine::Graphic* g : gameObject()->GetComponentsInChildren<engine::Graphic>(false))
            if (!dynamic_cast<engine::Image*>(g) && dynamic_cast<engine::ILayoutElement*>(g)) _txts.emplace_back(g);
}

void PreferredAutoSize::UpdateNow() {
    UpdateSize();
    if (DelayUpdate) Invoke("UpdateSize", 0, [this] { UpdateSize(); });
}

void PreferredAutoSize::ForceUpdate() {
    Collect();
    UpdateNow();
}

void PreferredAutoSize::Update() {
    if (NeedUpdate) UpdateSize();
}

void PreferredAutoSize::UpdateSize() {
    engine::RectTransform* rt = _rectTrans.Get();
    if (!rt) return;
    float w = 0, h = 0;
    auto counts = [this](engine::Component* c) {
        return c && c->gameObject() != gameObject() && c->gameObject()->activeInHierarchy();
    };
    for (auto& r : _imgs) {
        engine::Image* img = r.Get();
        if (!counts(img) || !img->rectTransform()) continue;
        w += img->rectTransform()->sizeDelta().x;
        h += img->rectTransform()->sizeDelta().y;
    }
    for (auto& r : _txts) {
        engine::Graphic* g = r.Get();
        if (!counts(g)) continue;
        auto* e = dynamic_cast<engine::ILayoutElement*>(g);
        e->CalculateLayoutInputHorizontal();
        e->CalculateLayoutInputVertical();
        w += e->preferredWidth();
        h += e->preferredHeight();
    }
    if (!FindImage && !FindText && rt->childCount() > 0) {
        if (auto* first = dynamic_cast<engine::RectTransform*>(rt->GetChild(0))) {
            w = first->sizeDelta().x;
            h = first->sizeDelta().y;
        }
    }
    rt->SetSizeDelta(engine::Vector2((ApplyWidth ? w : DefaultSize.x) + Offset.x, (ApplyHeight ? h : DefaultSize.y) + Offset.y));
}
