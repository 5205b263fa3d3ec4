/*
 * Makes one object from the held template on first request and can stretch it over its parent. The
 * static versions do the work on an instance reference passed in, so AssetsHolder shares them; the
 * member versions pass _goInst.
 */
#include "client/scene/AssetHolder.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/RectTransform.h"

engine::GameObject* AssetHolder::Instance(engine::Object* asset, engine::Ref<engine::GameObject>& inst,
                                          engine::Transform* parent) {
    // The asset is checked first, so one that is not a template gives null even if an instance
    // exists. With an instance present, parent is ignored.
    auto* prefab = dynamic_cast<engine::GameObject*>(asset);
    if (!prefab) return nullptr;
    if (!inst) inst = engine::Instantiate(prefab, parent, false);
    return inst.Get();
}

void AssetHolder::FillRectParent(engine::GameObject* inst) {
    if (!inst) {
        engine::Log::Error("[AssetHolder] GameObject还没实例化。");
        return;
    }
    auto* rect = dynamic_cast<engine::RectTransform*>(inst->transform());
    auto* parent = rect ? dynamic_cast<engine::RectTransform*>(rect->parent()) : nullptr;
    if (!rect || !parent) {
        engine::Log::Error("[AssetHolder] GameObject没有RectTransform或没有父对象", inst);
        return;
    }
    // The anchors must come first: the sizes below are applied relative to the current anchors.
    rect->SetAnchors(engine::Vector2(0, 0), engine::Vector2(1, 1));
    rect->SetAnchoredPosition(engine::Vector2(0, 0));
    const engine::Rect area = parent->rect();
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, area.width);
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, area.height);
}

engine::GameObject* AssetHolder::GetGameObject(engine::Transform* parent) { return Instance(Asset.Get(), _goInst, parent); }

engine::GameObject* AssetHolder::GetGameObject() { return GetGameObject(transform()); }

// Needs an earlier GetGameObject; without an instance it only logs an error.
void AssetHolder::FillRectParent() { FillRectParent(_goInst.Get()); }
