/*
 * Caches the images and labels below the object, then adds up their sizes on each update and
 * writes the sum to its own rectangle. Widths and heights are both summed, whatever the children's
 * arrangement.
 */
#include "client/ui/Layout/PreferredAutoSize.h"

#include "engine/core/GameObject.h"

// Children added later are not in the lists until ForceUpdate collects again.
void PreferredAutoSize::Collect() {
    _rectTrans = rectTransform();
    _imgs.clear();
    _txts.clear();
    if (FindImage)
        for (engine::Image* i : gameObject()->GetComponentsInChildren<engine::Image>(false)) _imgs.emplace_back(i);
    if (FindText)
        for (engine::RichLabel* l : gameObject()->GetComponentsInChildren<engine::RichLabel>(false)) _txts.emplace_back(l);
}

void PreferredAutoSize::UpdateNow() {
    UpdateSize();
    // The second pass picks up sizes that settle only after this call.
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
    // An image or label on this very object is left out, as its size would feed back into the sum.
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
        engine::RichLabel* l = r.Get();
        if (!counts(l)) continue;
        w += l->preferredWidth();
        h += l->preferredHeight();
    }
    if (!FindImage && !FindText && rt->childCount() > 0) {
        if (auto* first = dynamic_cast<engine::RectTransform*>(rt->GetChild(0))) {
            w = first->sizeDelta().x;
            h = first->sizeDelta().y;
        }
    }
    // The offset is added with or without the sum: a summed width of 80 and an offset of 10 give
    // 90.
    rt->SetSizeDelta(engine::Vector2((ApplyWidth ? w : DefaultSize.x) + Offset.x, (ApplyHeight ? h : DefaultSize.y) + Offset.y));
}
