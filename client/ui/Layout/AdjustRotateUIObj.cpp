/*
 * Records the sizes of the container and of the listed children on awake, then compares the
 * container's size each frame and resizes the children on a change. The recorded container size is
 * the baseline of that comparison and moves on after an adjustment.
 */
#include "client/ui/Layout/AdjustRotateUIObj.h"

void AdjustRotateUIObj::Awake() {
    curRt = rectTransform();
    if (curRt.Get()) initSize = curRt->sizeDelta();
    for (auto* list : {&horObjs, &verObjs})
        for (auto& e : *list)
            if (e.uiRt.Get()) e.initSize = e.uiRt->sizeDelta();
}

void AdjustRotateUIObj::Update() {
    engine::RectTransform* rt = curRt.Get();
    if (!rt) return;
    engine::Vector2 s = rt->sizeDelta();
    // A recorded width of 0 is skipped, since the ratio divides by it.
    if (s.x != initSize.x && !horObjs.empty() && initSize.x != 0) {
        float r = s.x / initSize.x;
        for (auto& e : horObjs)
            if (engine::RectTransform* c = e.uiRt.Get()) c->SetSizeDelta(engine::Vector2(c->sizeDelta().x, r * e.initSize.y));
        initSize = s;
    }
    s = rt->sizeDelta();
    if (s.y != initSize.y && !verObjs.empty() && initSize.y != 0) {
        float r = s.y / initSize.y;
        for (auto& e : verObjs)
            if (engine::RectTransform* c = e.uiRt.Get()) c->SetSizeDelta(engine::Vector2(r * c->sizeDelta().x, e.initSize.y));
        initSize = rt->sizeDelta();
    }
}
