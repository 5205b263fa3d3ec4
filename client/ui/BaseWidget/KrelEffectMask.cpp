/*
 * Clips graphics, text sub meshes and particle effects under this object to its rectangle.
 * Graphics get the canvas rectangle of the rect mask; effects are matched by a stencil number that
 * depends on the nearest canvas above and that the mask's image material and the particle
 * materials both carry. DoClip is the full pass, run on enabling, after a transform change and
 * when a panel's sorting layer changes. Sorting controllers and labels are listened to between
 * passes, so a single change can be clipped alone.
 */
#include "client/ui/BaseWidget/KrelEffectMask.h"

#include <vector>

#include "client/script/Lua/LuaBehaviour.h"
#include "client/ui/BaseWidget/UIEffAttacher.h"
#include "client/ui/BaseWidget/UIMultiEffAttacher.h"
#include "client/ui/Sorting/SortingLayerController.h"
#include "engine/content/Resources.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Renderers.h"
#include "engine/ui/RichLabel.h"
#include "engine/ui/RichSubMesh.h"

using engine::GameObject;
using engine::Ref;

namespace {

constexpr const char* kMaskMaterial = "Material/UI_PSMask";

void WriteStencil(engine::ParticleSystem* ps, float comp, float stencil) {
    auto* r = ps->GetComponent<engine::ParticleSystemRenderer>();
    if (!r) return;
    // The renderer's own instance, never the shared material.
    if (auto m = r->material()) {
        m->SetFloat("_StencilComp", comp);
        m->SetFloat("_Stencil", stencil);
    }
}

}  // namespace

// Gives each canvas a counter on its first request and returns (offset + counter) * 2, so the same
// canvas and offset get the same number until the cache is cleared. Counter 3 with offset 1 gives
// 8. No canvas gives 0.
int32_t KrelEffectMask::GetEffectStencil(engine::Canvas* canvas, int32_t offset) {
    if (!canvas) return 0;
    const int32_t id = canvas->GetInstanceID();
    int32_t value;
    if (auto it = cacheCounters.find(id); it != cacheCounters.end()) {
        value = (offset + it->second) * 2;
    } else {
        ++cacheStencilCounter;
        value = (offset + cacheStencilCounter) * 2;
        // With offset 0, counter 128 would give 256, past 8 bits: the cache is emptied and this
        // canvas starts over at counter 1, value 2.
        if (value >= 256) {
            // Values in use are not revisited: canvases forgotten here draw new ids on their next request.
            cacheStencilCounter = 1;
            cacheCounters.clear();
            value = offset * 2 + 2;
        }
        cacheCounters[id] = cacheStencilCounter;
    }
    if (value >= 256)
        engine::Log::Warning(engine::Format("[KrelEffectMask]stencil {0} needs more than 8 bits (offset {1})", value, offset));
    return value;
}

// Puts the particle systems under go on comparison 8 and stencil 0, whatever a mask wrote to them
// before; the attachers' own fields are not touched.
void KrelEffectMask::ClearMatStencilValueByGo(GameObject* go) {
    if (!go) {
        engine::Log::Warning("[KrelEffectMask]ClearMatStencilValueByGo: no object");
        return;
    }
    for (auto* ps : go->GetComponentsInChildren<engine::ParticleSystem>(true)) WriteStencil(ps, 8, 0);
}

bool KrelEffectMask::IsParticleEffect(const SortingLayerController* ctrl) {
    if (!ctrl) return false;
    using T = SortingLayerController::LayerSettingType;
    return ctrl->layerSettingType == T::Effect || ctrl->layerSettingType == T::InheritEffect;
}

void KrelEffectMask::SetParticleClipByGO(GameObject* go) {
    if (!go) {
        engine::Log::Warning("[KrelEffectMask]SetParticleClipByGO: no object");
        return;
    }
    // The comparison depends on whether a rect mask is set; the number comes from the same canvas
    // and offset that Fill uses, so both sides agree.
    const float comp = rectMask2D.Get() ? 3.0f : 8.0f;
    const float stencil = float(GetEffectStencil(maskCanvas.Get(), effectStencilOffset));
    for (auto* ps : go->GetComponentsInChildren<engine::ParticleSystem>(true)) WriteStencil(ps, comp, stencil);
    for (auto* a : go->GetComponentsInChildren<UIEffAttacher>(true)) {
        a->stencilComp = comp;
        a->stencil = stencil;
    }
    for (auto* a : go->GetComponentsInChildren<UIMultiEffAttacher>(true)) {
        a->stencilComp = comp;
        a->stencil = stencil;
    }
    CheckParticles(go);
}

void KrelEffectMask::SetImageClipByGO(GameObject* go) {
    if (!go) {
        engine::Log::Warning("[KrelEffectMask]SetImageClipByGO: no object");
        return;
    }
    // Held as references, so a controller destroyed during the loop is skipped instead of used.
    std::vector<Ref<SortingLayerController>> found;
    for (auto* c : go->GetComponentsInChildren<SortingLayerController>(true))
        if (!IsParticleEffect(c)) found.emplace_back(c);
    for (auto& ref : found) {
        SortingLayerController* c = ref.Get();
        if (!c || c->IsDestroyed()) continue;
        if (c->hasAutoSetting) SetImageClip(c);
        if (IsDestroyed()) return;
        Listen(c);
    }
    CheckParticles(gameObject());
}

// Clips the maskable graphics under the controller to the mask's canvas rectangle. Effect
// controllers are left out, as their particles go by the stencil.
void KrelEffectMask::SetImageClip(SortingLayerController* ctrl) {
    engine::RectMask2D* mask = rectMask2D.Get();
    if (!ctrl || IsParticleEffect(ctrl) || !mask) return;
    const engine::Rect r = mask->canvasRect();
    for (auto* g : ctrl->gameObject()->GetComponentsInChildren<engine::Graphic>(true))
        if (g->maskable()) g->EnableRectClipping(r);
}

void KrelEffectMask::OnTextSubMeshUIChanged(engine::RichSubMesh* subMesh) {
    engine::RectMask2D* mask = rectMask2D.Get();
    if (!subMesh || subMesh->IsDestroyed() || !mask || !subMesh->transform()->IsChildOf(transform())) return;
    subMesh->EnableRectClipping(mask->canvasRect());
}

// Looks for effects under go, or under the mask itself when go is null, then adds or removes the
// canvas of each sorting controller under the mask.
void KrelEffectMask::CheckParticles(GameObject* go) {
    GameObject* root = go ? go : gameObject();
    const bool effects = !root->GetComponentsInChildren<engine::ParticleSystem>(false).empty() ||
                         !root->GetComponentsInChildren<UIEffAttacher>(false).empty() ||
                         !root->GetComponentsInChildren<UIMultiEffAttacher>(false).empty();
    std::vector<Ref<SortingLayerController>> ctrls;
    for (auto* c : gameObject()->GetComponentsInChildren<SortingLayerController>(true)) ctrls.emplace_back(c);
    for (auto& ref : ctrls) {
        SortingLayerController* c = ref.Get();
        if (!c || c->IsDestroyed()) continue;
        // Without effects the graphics fall back to the mask's own clipping.
        if (effects) c->AddCanvas();
        else c->RemoveCanvas();
        if (IsDestroyed()) return;
    }
}

void KrelEffectMask::Init() {
    if (!rectMask2D.Get()) {
        auto* m = gameObject()->GetComponent<engine::RectMask2D>();
        rectMask2D = m ? m : gameObject()->AddComponent<engine::RectMask2D>();
    }
    transform()->SetHasChanged(false);
    // Makes the Fill that follows build a new material, as the canvas or stencil may differ by
    // then.
    hasSetMaskMat = false;
}

// Starts at the parent, so a canvas on the mask's own object is not taken. With none above,
// maskCanvas stays null, Fill does nothing and the effects get stencil 0.
void KrelEffectMask::FindCanvas() {
    maskCanvas = nullptr;
    for (engine::Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<engine::Canvas>()) {
            maskCanvas = c;
            return;
        }
}

void KrelEffectMask::Fill() {
    engine::RectMask2D* mask = rectMask2D.Get();
    engine::Canvas* canvas = maskCanvas.Get();
    if (!mask || !canvas) return;
    if (!maskMat) {
        if (auto* m = engine::Resources::Load<engine::Material>(kMaskMaterial))
            maskMat = std::static_pointer_cast<engine::Material>(m->shared_from_this());
        else {
            engine::Log::Warning(engine::Format("[KrelEffectMask]mask material {0} is missing", kMaskMaterial));
            return;
        }
    }
    GameObject* maskGo = mask->gameObject();
    auto* image = maskGo->GetComponent<engine::Image>();
    bool added = false;
    if (!image) {
        image = maskGo->AddComponent<engine::Image>();
        if (!image) return;
        // An image added only to carry the stencil must not catch clicks.
        image->SetRaycastTarget(false);
        added = true;
    }
    if (!added && hasSetMaskMat) return;
    // The stencil goes into a copy so the shared mask material keeps its values for other masks.
    auto copy = engine::Material::CreateCopy(*maskMat);
    copy->SetFloat("_Stencil", float(GetEffectStencil(canvas, effectStencilOffset)));
    // Set before the old copy is destroyed, so the image is not left holding a destroyed material.
    image->SetMaterial(copy);
    // The copy it replaces is ours alone: keeping it would leak one material per pass.
    if (maskCopy_ && maskCopy_ != copy) engine::Object::DestroyImmediate(maskCopy_.get());
    maskCopy_ = std::move(copy);
    hasSetMaskMat = true;
}

// The order matters: Init provides the rect mask, FindCanvas the canvas, and Fill needs both. The
// particles come last, reading the counter Fill has already cached for that canvas. An object
// without a parent is not clipped.
void KrelEffectMask::DoClip() {
    if (!transform()->parent()) return;
    Init();
    FindCanvas();
    Fill();
    // Copies: a controller's handler may change the map.
    std::vector<Ref<SortingLayerController>> ctrls;
    for (auto& [id, ref] : sortingLayerCtrls) ctrls.push_back(ref);
    for (auto& ref : ctrls) {
        if (SortingLayerController* c = ref.Get(); c && !c->IsDestroyed()) SetImageClip(c);
    }
    ListenToLabels();
    if (IsDestroyed()) return;
    SetParticleClipByGO(gameObject());
}

// Subscribes once per instance id, so a repeated call only refreshes the stored reference and the
// handlers do not run twice.
void KrelEffectMask::Listen(SortingLayerController* ctrl) {
    const int32_t id = ctrl->GetInstanceID();
    sortingLayerCtrls[id] = ctrl;
    if (subscriptions_.count(id)) return;
    Ref<KrelEffectMask> self(this);
    Subscription s;
    s.changed = ctrl->canvasLayerChangedListeners.Add([self](SortingLayerController* c) {
        if (KrelEffectMask* m = self.Get()) m->OnCanvasLayerChanged(c);
    });
    s.destroyed = ctrl->sortingLayerDestroyedListeners.Add([self](int32_t i) {
        if (KrelEffectMask* m = self.Get()) m->OnSortingLayerDestroy(i);
    });
    subscriptions_[id] = s;
}

// Looks the controller up in sortingLayerCtrls to take its handlers off, so that map must still
// hold it when this runs.
void KrelEffectMask::Unlisten(int32_t id) {
    auto sub = subscriptions_.find(id);
    if (sub == subscriptions_.end()) return;
    if (auto it = sortingLayerCtrls.find(id); it != sortingLayerCtrls.end())
        if (SortingLayerController* c = it->second.Get()) {
            c->canvasLayerChangedListeners.Remove(sub->second.changed);
            c->sortingLayerDestroyedListeners.Remove(sub->second.destroyed);
        }
    subscriptions_.erase(sub);
}

void KrelEffectMask::UnlistenAll() {
    // Ids are copied because Unlisten erases from subscriptions_ during the loop; the controller
    // map is cleared only afterwards.
    std::vector<int32_t> ids;
    for (auto& [id, s] : subscriptions_) ids.push_back(id);
    for (int32_t id : ids) Unlisten(id);
    subscriptions_.clear();
    sortingLayerCtrls.clear();
}

void KrelEffectMask::ListenToLabels() {
    Ref<KrelEffectMask> self(this);
    std::vector<Ref<engine::RichLabel>> found;
    for (auto* l : gameObject()->GetComponentsInChildren<engine::RichLabel>(true)) found.emplace_back(l);
    for (auto& ref : found) {
        engine::RichLabel* label = ref.Get();
        if (!label || label->IsDestroyed()) continue;
        const int32_t id = label->GetInstanceID();
        // Each label is subscribed once, but its present sub meshes are clipped on every pass, as
        // the rectangle may have moved.
        if (!labels_.count(id)) {
            const engine::EventHandle h = label->onSubMeshChanged.Add([self](engine::RichSubMesh* sub) {
                if (KrelEffectMask* m = self.Get()) m->OnTextSubMeshUIChanged(sub);
            });
            labels_[id] = {ref, h};
        }
        std::vector<Ref<engine::RichSubMesh>> subs(label->subMeshes().begin(), label->subMeshes().end());
        for (auto& s : subs)
            if (engine::RichSubMesh* sub = s.Get()) OnTextSubMeshUIChanged(sub);
    }
}

void KrelEffectMask::UnlistenLabels() {
    for (auto& [id, entry] : labels_)
        if (engine::RichLabel* l = entry.first.Get()) l->onSubMeshChanged.Remove(entry.second);
    labels_.clear();
}

void KrelEffectMask::OnCanvasLayerChanged(SortingLayerController* ctrl) { SetImageClip(ctrl); }

// Only the entries are dropped, the controller being on its way out; a later Unlisten for this id
// returns early.
void KrelEffectMask::OnSortingLayerDestroy(int32_t instanceId) {
    subscriptions_.erase(instanceId);
    sortingLayerCtrls.erase(instanceId);
}

// A null panel concerns every mask; otherwise only masks under that panel redo their clipping.
void KrelEffectMask::OnPanelCanvasChanged(GameObject* panel, const std::string&, int32_t) {
    if (panel && !transform()->IsChildOf(panel->transform())) return;
    DoClip();
}

void KrelEffectMask::Refresh() {
    UnlistenAll();
    OnEnable();
}

// This listener lives from Awake to OnDestroy, not from enable to disable like the controller
// handlers. It holds a reference and not a bare this, and checks it on each call.
void KrelEffectMask::Awake() {
    Ref<KrelEffectMask> self(this);
    panelListener_ = Tovrel::LuaBehaviour::AddSortingLayerChangedListener(
        [self](GameObject* panel, std::string layerName, int32_t order) {
            if (KrelEffectMask* m = self.Get()) m->OnPanelCanvasChanged(panel, layerName, order);
        });
}

void KrelEffectMask::OnEnable() {
    UnlistenAll();
    std::vector<Ref<SortingLayerController>> found;
    for (auto* c : gameObject()->GetComponentsInChildren<SortingLayerController>(true)) found.emplace_back(c);
    for (auto& ref : found)
        if (SortingLayerController* c = ref.Get(); c && !c->IsDestroyed()) Listen(c);
    DoClip();
}

void KrelEffectMask::Update() {
    if (!transform()->hasChanged()) return;
    // Reset here as well as in Init, which DoClip does not reach when there is no parent.
    transform()->SetHasChanged(false);
    DoClip();
}

void KrelEffectMask::OnDisable() {
    UnlistenAll();
    UnlistenLabels();
}

void KrelEffectMask::OnDestroy() {
    if (panelListener_) Tovrel::LuaBehaviour::RemoveSortingLayerChangedListener(*panelListener_);
    panelListener_.reset();
}

void RegisterEffectMaskComponents() {
    if (engine::ComponentRegistry::Instance().Find("KrelEffectMask")) return;
    engine::RegisterComponentFields<KrelEffectMask>("KrelEffectMask", [](auto& field, auto& c) {
        // May be left empty in a template: Init then takes the rect mask on the object or adds
        // one.
        field("rectMask2D", c.rectMask2D);
        field("effectStencilOffset", c.effectStencilOffset);
    });
}
