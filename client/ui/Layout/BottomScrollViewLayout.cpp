/*
 * Records the children's world positions once at the start, then each frame scales and lowers the
 * current children by their distance from the anchor in the x-z plane. Only the recorded depth is
 * used again; x stays as scrolling left it.
 */
#include "client/ui/Layout/BottomScrollViewLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

void BottomScrollViewLayout::Start() {
    engine::ScrollRect* s = scrollRect.Get();
    if (!s) return;
    content = s->content();
    contentPositions.clear();
    if (engine::RectTransform* c = content.Get())
        for (engine::Transform* child : c->children()) contentPositions.push_back(child->position());
}

void BottomScrollViewLayout::Update() {
    engine::RectTransform* c = content.Get();
    engine::GameObject* anchor = anchorObject.Get();
    if (!c || !anchor) return;
    const engine::Vector3 a = anchor->transform()->position();
    const auto& kids = c->children();
    for (size_t i = 0; i < kids.size(); ++i) {
        engine::Transform* t = kids[i];
        engine::Vector3 p = t->position();
        float dx = p.x - a.x, dz = p.z - a.z;
        float d = std::sqrt(dx * dx + dz * dz);
        // The scale falls from 1 at the anchor to 0.5 at distance 2 and beyond; at distance 1 it
        // is 0.75.
        float s = 1.0f - std::min(0.5f * d, 1.0f) * 0.5f;
        t->SetLocalScale(engine::Vector3(s, s, s));
        // Children added after the start keep their own depth.
        float z = i < contentPositions.size() ? contentPositions[i].z : p.z;
        t->SetPosition(engine::Vector3(p.x, a.y - 0.1f * d, z));
    }
}
