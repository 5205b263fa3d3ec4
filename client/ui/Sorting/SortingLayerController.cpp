/*
 * Copies the sorting of a canvas above onto the object's own canvas or onto the effects below it.
 * OnEnable and Update both call AutoSetLayer, which gives up while the object is not yet under a
 * usable root or canvas and tries again next frame; once it succeeds, hasAutoSetting stops further
 * work. A panel change, a disable or AddCanvas clears that flag, so the sorting is read afresh.
 * SetLayer finds the source and passes it to SetNormalLayer or SetEffectLayer, which apply it and
 * tell the listeners.
 */
#include "client/ui/Sorting/SortingLayerController.h"

#include "client/script/Lua/LuaBehaviour.h"
#include "client/script/Utility/QuorlNativeExtensions.h"
#include "client/ui/Sorting/RenderLayerSetting.h"
#include "client/ui/Sorting/UIFixSibling.h"
#include "client/ui/Sorting/UISetRendererLayerHelper.h"
#include "client/ui/UIManager.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/EventSystem.h"

namespace {

bool EndsWith(const std::string& s, std::string_view tail) {
    // The length is tested first, as the unsigned subtraction would wrap for a string shorter than
    // the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

void SortingLayerController::Awake() {
    // The listener holds a Ref instead of this, so a change announced after the object is gone
    // finds nothing to call.
    engine::Ref<SortingLayerController> self(this);
    listener_ = Tovrel::LuaBehaviour::AddSortingLayerChangedListener(
        [self](engine::GameObject* panel, std::string layerName, int32_t order) {
            if (SortingLayerController* c = self.Get()) c->OnPanelSortingLayerChanged(panel, layerName, order);
        });
}

void SortingLayerController::OnDestroy() {
    if (listener_) Tovrel::LuaBehaviour::RemoveSortingLayerChangedListener(*listener_);
    listener_.reset();
    const int32_t id = GetInstanceID();
    if (onSortingLayerDestroyed) onSortingLayerDestroyed(id);
    sortingLayerDestroyedListeners.Raise(id);
}

void SortingLayerController::RaiseCanvasLayerChanged() {
    engine::Ref<SortingLayerController> self(this);
    if (onCanvasLayerChanged) onCanvasLayerChanged(this);
    // The script handler may have destroyed this object, so its members are not touched again
    // before this check.
    if (self.Get() && !IsDestroyed()) canvasLayerChangedListeners.Raise(this);
}

void SortingLayerController::OnEnable() { AutoSetLayer(); }

void SortingLayerController::Update() { AutoSetLayer(); }

void SortingLayerController::OnDisable() { hasAutoSetting = false; }

void SortingLayerController::AutoSetLayer() {
    if (!autoSetting || hasAutoSetting) return;
    engine::Transform* t = transform();
    if (!t || !t->parent()) return;
    engine::Transform* root = t->parent();
    while (root->parent()) root = root->parent();
    // The topmost ancestor decides: under layer UI it must be the UIManager's canvas object, under
    // 3DUI it may be any object, and other layers leave the flag clear for another try.
    const std::string layer = engine::LayerMask::LayerToName(root->gameObject()->layer());
    if (layer == "UI") {
        if (root->gameObject() != UIManager::UICanvasObj()) return;
    } else if (layer != "3DUI") {
        return;
    }
    if (!SetLayer()) return;
    // Set before RemoveCanvas, which would otherwise see no sorting applied and put the request
    // off again.
    hasAutoSetting = true;
    if (hasCallRemoveCanvas) {
        hasCallRemoveCanvas = false;
        RemoveCanvas();
    }
}

bool SortingLayerController::SetLayer() {
    std::optional<LayerUtils> found = GetPanelLayer();
    if (!found) return false;
    // A kind above 3 changes nothing but still counts as done, so Update stops trying.
    if (int32_t(layerSettingType) > 3) return true;
    // A panel at order 20 with orderOpValue 5 gives 25.
    const int32_t order = found->layerOrder + orderOpValue;
    if (IsNormalKind()) SetNormalLayer(found->layerName, order, found->layerId);
    else SetEffectLayer(found->layerName, order, found->layerId);
    return true;
}

std::optional<SortingLayerController::LayerUtils> SortingLayerController::GetPanelLayer() {
    engine::Canvas* taken = nullptr;
    // Starts at the parent: taking the object's own canvas as the source would add orderOpValue
    // again at each application.
    for (engine::Transform* p = transform()->parent(); p && !taken; p = p->parent()) {
        auto* canvas = p->gameObject()->GetComponent<engine::Canvas>();
        if (!canvas) continue;
        if (IsInheritKind() || CheckCanvasValid(canvas)) taken = canvas;
    }
    if (!taken) {
        engine::Log::Warning(GetRootPath(gameObject()) + "父节点未获取到Canvas组件！！！", this);
        return std::nullopt;
    }
    return LayerUtils{taken->sortingLayerName(), taken->sortingOrder(), taken->sortingLayerID()};
}

bool SortingLayerController::CheckCanvasValid(engine::Canvas* canvas) {
    engine::GameObject* go = canvas->gameObject();
    // A canvas with its own controller takes its order from another one, so a step may already be
    // in it.
    if (go->GetComponent<SortingLayerController>()) return false;
    if (engine::LayerMask::LayerToName(go->layer()) != "UI") return true;
    if (!EndsWith(go->name(), "Panel")) return false;
    // A panel still at Default and 0 is passed over; if no other canvas fits, the search fails and
    // Update tries again.
    if (canvas->sortingLayerName() == "Default" && canvas->sortingOrder() == 0) return false;
    return true;
}

void SortingLayerController::SetNormalLayer(const std::string&, int32_t order, int32_t layerId) {
    auto* canvas = QuorlNativeExtensions::GetComponentEx<engine::Canvas>(gameObject());
    if (!canvas) return;
    canvas->SetOverrideSorting(true);
    if (canvas->sortingLayerID() != layerId || canvas->sortingOrder() != order) {
        canvas->SetSortingLayerID(layerId);
        canvas->SetSortingOrder(order);
        QuorlNativeExtensions::GetComponentEx<engine::GraphicRaycaster>(gameObject());
    }
    RaiseCanvasLayerChanged();
}

void SortingLayerController::SetEffectLayer(const std::string&, int32_t order, int32_t layerId) {
    // An empty list means searched with nothing found, no list means not searched yet, so an
    // object without effects is not searched at each change. Effects added later are missed until
    // SetLayerSelf.
    if (!particles) {
        particles.emplace();
        for (auto* ps : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true)) particles->emplace_back(ps);
    }
    if (!trails) {
        trails.emplace();
        for (auto* tr : gameObject()->GetComponentsInChildren<engine::TrailRenderer>(true)) trails->emplace_back(tr);
    }
    for (auto& ref : *particles) {
        engine::ParticleSystem* ps = ref.Get();
        if (!ps) continue;
        if (auto* r = ps->GetComponent<engine::ParticleSystemRenderer>()) {
            r->SetSortingLayerID(layerId);
            r->SetSortingOrder(order);
        }
    }
    for (auto& ref : *trails) {
        if (engine::TrailRenderer* r = ref.Get()) {
            r->SetSortingLayerID(layerId);
            r->SetSortingOrder(order);
        }
    }
    RaiseCanvasLayerChanged();
}

// Skips the autoSetting and hasAutoSetting checks and leaves both flags as they are.
void SortingLayerController::SetLayerSelf() {
    particles.reset();
    trails.reset();
    SetLayer();
}

void SortingLayerController::RemoveCanvas() {
    if (!IsNormalKind() || !autoSetting) return;
    // Before the first application the request is kept, and AutoSetLayer carries it out right
    // after applying.
    if (!hasAutoSetting) {
        hasCallRemoveCanvas = true;
        return;
    }
    auto* canvas = GetComponent<engine::Canvas>();
    if (!canvas) return;
    // The raycaster works on the canvas, so it goes first.
    if (auto* raycaster = GetComponent<engine::GraphicRaycaster>()) engine::Object::DestroyImmediate(raycaster);
    engine::Object::DestroyImmediate(canvas);
    hasRemoveCanvas = true;
}

void SortingLayerController::AddCanvas() {
    if (!IsNormalKind() || !autoSetting) return;
    // Clearing the flag is enough: the next Update runs AutoSetLayer, which applies the sorting
    // again.
    if (hasRemoveCanvas) hasAutoSetting = false;
}

std::string SortingLayerController::GetRootPath(engine::GameObject* go) {
    if (!go) return {};
    std::string path = go->name();
    for (engine::Transform* p = go->transform()->parent(); p; p = p->parent()) path = p->gameObject()->name() + "/" + path;
    return path;
}

void SortingLayerController::OnPanelSortingLayerChanged(engine::GameObject* panel, const std::string&, int32_t) {
    if (!panel || !gameObject()) return;
    // Panels elsewhere in the tree are ignored. The announced layer and order are not used,
    // because SetLayer reads the canvas again.
    if (gameObject() != panel && !transform()->IsChildOf(panel->transform())) return;
    hasAutoSetting = false;
    // An inactive object waits for OnEnable.
    if (gameObject()->activeInHierarchy()) AutoSetLayer();
}

void RegisterSortingComponents() {
    // The first name stands for all four, so they have to be registered together.
    if (engine::ComponentRegistry::Instance().Find("SortingLayerController")) return;
    engine::RegisterComponentFields<SortingLayerController>("SortingLayerController", [](auto& field, auto& c) {
        field("layerSettingType", c.layerSettingType);
        field("autoSetting", c.autoSetting);
        field("orderOpValue", c.orderOpValue);
    });
    engine::RegisterComponentFields<RenderLayerSetting>("RenderLayerSetting", [](auto& field, auto& c) {
        field("SortingLayer", c.SortingLayer);
        field("OrderInLayer", c.OrderInLayer);
    });
    engine::RegisterComponentFields<UISetRendererLayerHelper>("UISetRendererLayerHelper", [](auto& field, auto& c) {
        field("sortLayer", c.sortLayer);
        field("order", c.order);
        field("isAutoSetting", c.isAutoSetting);
    });
    engine::RegisterComponentFields<UIFixSibling>("UIFixSibling", [](auto& field, auto& c) { field("FixIndex", c.FixIndex); });
}
