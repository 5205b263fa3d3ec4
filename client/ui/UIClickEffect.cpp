/*
 * Shows a short effect where the user touches or clicks. Create puts this component on GUIRoot and
 * a ClickEffectRoot canvas below it; Start finds that child and requests the effect template, and
 * SetEffect builds the pool once it arrives. From then on Update turns new touches or a click into
 * Trigger, which places a pooled object, and ReturnLater gives it back after duration. OnDestroy
 * drops the pool and the load.
 */
#include "client/ui/UIClickEffect.h"

#include "client/content/resource/Loader/ResourceModule.h"
#include "client/ui/UIManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Input.h"

namespace {
engine::Transform* GuiRoot() {
    engine::GameObject* canvas = engine::GameObject::Find("UICanvas");
    if (!canvas) return nullptr;
    for (engine::Transform* c : canvas->transform()->children())
        if (c->gameObject()->name() == "GUIRoot") return c;
    return nullptr;
}
engine::Transform* DirectChild(engine::Transform* t, std::string_view name) {
    for (engine::Transform* c : t->children())
        if (c->gameObject()->name() == name) return c;
    return nullptr;
}
}  // namespace

void UIClickEffect::Create() {
    engine::Transform* root = GuiRoot();
    if (!root) return;
    // The child marks the effect as created, so a second Create does nothing.
    if (DirectChild(root, "ClickEffectRoot")) return;
    engine::GameObject* effectRoot = engine::GameObject::CreateWith<engine::RectTransform>("ClickEffectRoot");
    root->gameObject()->AddComponent<UIClickEffect>();
    effectRoot->transform()->SetParent(root, false);
    auto* rt = static_cast<engine::RectTransform*>(effectRoot->transform());
    rt->SetAnchoredPosition(engine::Vector2::zero);
    rt->SetAnchors(engine::Vector2::zero, engine::Vector2::one);
    rt->SetLocalScale(engine::Vector3::one);
    auto* canvas = effectRoot->AddComponent<engine::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingLayerName("TopLayer");
    canvas->SetSortingOrder(50);
}

void UIClickEffect::Destroy() {
    engine::Transform* root = GuiRoot();
    if (!root) return;
    // The component goes first, so its OnDestroy clears the pool while the effect root still
    // exists.
    if (auto* effect = root->gameObject()->GetComponent<UIClickEffect>()) engine::Object::DestroyImmediate(effect);
    if (engine::Transform* effectRoot = DirectChild(root, "ClickEffectRoot")) {
        if (auto* canvas = effectRoot->gameObject()->GetComponent<engine::Canvas>()) engine::Object::DestroyImmediate(canvas);
        engine::Object::DestroyImmediate(effectRoot->gameObject());
    }
}

void UIClickEffect::Start() {
    if (UIManager* ui = UIManager::GetInst()) UICamera = ui->UICamera();
    if (engine::Transform* t = DirectChild(transform(), "ClickEffectRoot"))
        childRoot = dynamic_cast<engine::RectTransform*>(t);
    // Added to the local point in Trigger: a touch at (200, 100) shows its effect at (150, 150).
    offset = engine::Vector2(-50, 50);
    // The load may answer before it returns (an unknown name answers null at once).
    engine::Ref<UIClickEffect> self(this);
    loadId = KrelGame::Resource::ResourceModule::LoadPrefabAsync(
        effetAssetName,
        [self](engine::Object* o) {
            if (UIClickEffect* me = self.Get()) me->SetEffect(dynamic_cast<engine::GameObject*>(o));
        },
        false);
    loadStarted = true;
}

void UIClickEffect::SetEffect(engine::GameObject* prefab) {
    effect = prefab;
    // A failed load leaves effect empty, and Update then returns before reading input.
    if (effect.Get() && childRoot.Get()) itemPool = std::make_unique<ItemPool>(prefab, childRoot.Get());
}

void UIClickEffect::Update() {
    if (!ShowEffect || !effect.Get() || !childRoot.Get()) return;
    const auto& touches = engine::Input::touches();
    // The mouse is not read while touches exist, so a touch also reported as a click gives one
    // effect.
    if (!touches.empty()) {
        for (const engine::Touch& t : touches)
            if (t.phase == engine::TouchPhase::Began) Trigger(t.position);
    } else if (engine::Input::GetMouseButtonDown(0)) {
        engine::Vector3 m = engine::Input::mousePosition();
        Trigger(engine::Vector2(m.x, m.y));
    }
}

void UIClickEffect::Trigger(engine::Vector2 screenPoint) {
    engine::RectTransform* root = childRoot.Get();
    if (!root || !itemPool) return;
    engine::Vector2 local;
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(root, screenPoint, UICamera.Get(), local);
    engine::GameObject* go = itemPool->GetPoolGo();
    if (!go) return;
    go->transform()->SetParent(root, false);
    go->transform()->SetLocalPosition(engine::Vector3(local.x + offset.x, local.y + offset.y, 0));
    go->transform()->SetLocalScale(engine::Vector3(scale, scale, scale));
    StartCoroutine(ReturnLater(go));
}

// The Ref is kept in the coroutine across the wait, during which the object, the pool or the root
// may go; each is checked before Recovery.
engine::Routine UIClickEffect::ReturnLater(engine::Ref<engine::GameObject> go) {
    co_await engine::WaitForSeconds{duration};
    if (go.Get() && itemPool && childRoot.Get()) itemPool->Recovery(go.Get());
}

void UIClickEffect::OnDestroy() {
    // The pool built on the template goes before the template is released.
    if (itemPool) itemPool->Clear();
    itemPool.reset();
    // Without a started load there is no callback to close and nothing to release.
    if (!loadStarted) return;
    // A template still on its way is given back by the facade when it arrives.
    KrelGame::Resource::ResourceModule::CloseCallBack(loadId);
    KrelGame::Resource::ResourceModule::ReleaseResource(effetAssetName, false);
    loadStarted = false;
}
