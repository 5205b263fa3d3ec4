/*
 * Keeps the canvas tree, the rectangles of root canvases, the depths of graphics, and the group
 * settings for alpha and input. Enabled canvases stand in one registry; on the frame loop's render
 * event each root among them is scaled, sized and placed, and pending layouts are rebuilt after
 * that. Parents, roots and depths are cached against global generation counters and worked out
 * again at the next question once a counter has moved. A scaler does not place anything itself: it
 * writes the factor into its canvas, and the canvas derives its rectangle from that.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Camera.h"
#include "engine/ui/CastCache.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SortingLayer.h"

namespace engine {
namespace {

// Holds raw pointers in the order of enabling; OnDisable and the destructor take a canvas out, so
// none outlives its object here.
struct CanvasRegistry {
    std::vector<Canvas*> enabled;
    uint64_t hookedGeneration = ~uint64_t(0);
    // Parents whose children were reordered at tree generation `reorderedGen`.
    std::vector<Ref<Transform>> reordered;
    // The list counts for this generation only; entries from an earlier one are dropped, not
    // renumbered.
    uint64_t reorderedGen = 0;
};

// Never destroyed: a canvas in a template that a static cache holds leaves the registry at exit.
CanvasRegistry& R() {
    static auto* r = new CanvasRegistry();
    return *r;
}

// Canvases are brought up to date once a frame, before rendering.
void EnsureHooked() {
    auto& loop = FrameLoop::Instance();
    // One handler per loop generation: a second would run the whole canvas update twice a frame.
    if (R().hookedGeneration == loop.resetGeneration()) return;
    R().hookedGeneration = loop.resetGeneration();
    loop.onRender.Add([] { Canvas::ForceUpdateCanvases(); });
}

// Parents are told before their children.
void NotifySubtree(Transform* t) {
    if (GameObject* go = t->gameObject())
        for (UIBehaviour* b : go->GetComponents<UIBehaviour>()) b->OnCanvasHierarchyChanged();
    for (Transform* c : t->children()) NotifySubtree(c);
}

}  // namespace

void ui_detail::EnsureCanvasUpdates() { EnsureHooked(); }

// Records the parent so that RefreshDepths can renumber that subtree alone instead of walking the
// whole canvas.
void ui_detail::ChildrenReordered(RectTransform* parent) {
    // What is hit stays where it was; only the order of the hits changes.
    ++g_castGeneration;
    CanvasRegistry& r = R();
    if (r.reorderedGen != g_hierarchyGeneration) {
        r.reordered.clear();
        r.reorderedGen = g_hierarchyGeneration;
    }
    // Several reorders under one parent need a single renumbering.
    for (const Ref<Transform>& t : r.reordered)
        if (t.Get() == parent) return;
    r.reordered.emplace_back(parent);
}

Canvas::Canvas() = default;

Canvas::~Canvas() {
    if (listed_) std::erase(R().enabled, this);
    listed_ = false;
    ui_detail::CanvasTreeChanged();
    // Graphics can outlive their canvas, so each loses its raw back pointer, and its depth returns
    // to -1, which RenumberSubtree takes as not numbered.
    for (auto& e : graphics_) {
        Graphic* g = e.graphic;
        g->canvas_ = nullptr;
        g->depth_ = -1;
    }
    graphics_.clear();
    ui_detail::HierarchyChanged();
}

const std::vector<Canvas*>& Canvas::enabledCanvases() { return R().enabled; }

// The nearest enabled canvas at or above t, with t's own object included; null when there is none.
// It goes by listed_, so a canvas counts from its OnEnable until its OnDisable.
Canvas* Canvas::FindFor(const Transform* t) {
    for (; t; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (!go) continue;
        Canvas* found = nullptr;
        go->ForEachComponent([&found](Component* c) {
            // The visit goes on after a match; this keeps the first one.
            if (found) return;
            if (Canvas* k = ui_detail::CachedCast<Canvas>(c); k && k->listed_) found = k;
        });
        if (found) return found;
    }
    return nullptr;
}

// Listing and the generation changes come before the notification, so that a behaviour looking up
// its canvas in the callback already finds this one.
void Canvas::OnEnable() {
    EnsureHooked();
    if (!listed_) R().enabled.push_back(this);
    listed_ = true;
    ui_detail::CanvasTreeChanged();
    ui_detail::HierarchyChanged();
    NotifySubtree(transform());
    if (isRootCanvas()) UpdateRootRect();
}

// Unlisted before the subtree is told, so that FindFor passes over this canvas and answers the
// next one up.
void Canvas::OnDisable() {
    if (listed_) std::erase(R().enabled, this);
    listed_ = false;
    ui_detail::CanvasTreeChanged();
    ui_detail::HierarchyChanged();
    NotifySubtree(transform());
}

void Canvas::OnTransformParentChanged() {
    ui_detail::CanvasTreeChanged();
    ui_detail::HierarchyChanged();
}

// The canvas update asks every canvas for its root each frame: answered from
// the cache until a canvas or a parent changes.
void Canvas::RefreshTree() const {
    if (treeGeneration_ == ui_detail::g_canvasTreeGeneration) return;
    // Starts above this object, since FindFor would otherwise return the canvas itself.
    const Transform* p = transform()->parent();
    parent_ = p ? FindFor(p) : nullptr;
    treeGeneration_ = ui_detail::g_canvasTreeGeneration;
    // Asking the parent refreshes it in turn. With A over B over C, C asks B and B asks A, which
    // has no parent and is its own root; all three are then cached.
    root_ = parent_ ? parent_->rootCanvas() : const_cast<Canvas*>(this);
}

Canvas* Canvas::parentCanvas() const {
    RefreshTree();
    return parent_;
}

// A disabled canvas with none above it counts as a root too, which is why the setters below also
// check listed_.
bool Canvas::isRootCanvas() const { return parentCanvas() == nullptr; }

Canvas* Canvas::rootCanvas() const {
    RefreshTree();
    return root_;
}

// The root's mode decides, not this canvas's own. A ScreenSpaceCamera root without a camera
// answers null just as an overlay does; the main camera stands in only in the remaining mode.
Camera* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode_ == RenderMode::ScreenSpaceOverlay) return nullptr;
    if (root->renderMode_ == RenderMode::ScreenSpaceCamera && !root->worldCamera()) return nullptr;
    return root->worldCamera() ? root->worldCamera() : Camera::main();
}

// Climbs to the first canvas that overrides sorting, or else to the root. A child with order 7
// under a root with order 2 sorts at 2 until it overrides, then at 7.
const Canvas* Canvas::sortingCanvas() const {
    const Canvas* c = this;
    while (!c->overrideSorting_) {
        const Canvas* p = c->parentCanvas();
        if (!p) break;
        c = p;
    }
    return c;
}

int32_t Canvas::effectiveLayerValue() const { return SortingLayer::GetLayerValueFromID(sortingCanvas()->sortingLayerID_); }
int32_t Canvas::effectiveOrder() const { return sortingCanvas()->sortingOrder_; }

void Canvas::SortingChanged() { ui_detail::HierarchyChanged(); }

void Canvas::SetWorldCamera(Camera* c) {
    worldCamera_ = c;
    ui_detail::CastInputsChanged();
}

// Switching to WorldSpace leaves the rectangle as last placed, because UpdateRootRect returns at
// once in that mode.
void Canvas::SetRenderMode(RenderMode m) {
    renderMode_ = m;
    ui_detail::CastInputsChanged();
    if (listed_ && isRootCanvas()) UpdateRootRect();
}
void Canvas::SetOverrideSorting(bool v) {
    overrideSorting_ = v;
    SortingChanged();
}
void Canvas::SetSortingLayerID(int32_t id) {
    // An unknown layer falls back to ID 0.
    sortingLayerID_ = SortingLayer::IsValid(id) ? id : 0;
    SortingChanged();
}
std::string Canvas::sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID_); }
void Canvas::SetSortingLayerName(const std::string& name) { SetSortingLayerID(SortingLayer::NameToID(name)); }
void Canvas::SetSortingOrder(int32_t v) {
    sortingOrder_ = v;
    SortingChanged();
}
// Zero and negative factors are ignored silently, non-finite ones with an error. An active
// CanvasScaler on the same object can replace the value as soon as UpdateRootRect runs.
void Canvas::SetScaleFactor(float v) {
    if (!std::isfinite(v)) {
        Log::Error("Canvas.scaleFactor must be a finite number", this);
        return;
    }
    if (v <= 0) return;
    scaleFactor_ = v;
    if (listed_ && isRootCanvas()) UpdateRootRect();
}

// slot_ is the index of the graphic's entry, which lets removal and updates skip a search. A
// graphic must be added once only, as slot_ can name just one entry.
void Canvas::AddGraphic(Graphic* g) {
    g->slot_ = graphics_.size();
    graphics_.push_back({g, g->rect(), g->raycastTarget()});
    ui_detail::HierarchyChanged();
}

// The last entry moves into the gap, so order is not kept: removing A from A, B, C leaves C, B,
// with C's slot now 0.
void Canvas::RemoveGraphic(Graphic* g) {
    size_t i = g->slot_;
    // A slot can be out of date or belong to another canvas; the pointer comparison turns such a
    // call into a no-op.
    if (i >= graphics_.size() || graphics_[i].graphic != g) return;
    graphics_[i] = graphics_.back();
    graphics_[i].graphic->slot_ = i;
    graphics_.pop_back();
    ui_detail::HierarchyChanged();
}

void Canvas::SetRaycastTarget(Graphic* g, bool v) {
    size_t i = g->slot_;
    if (i < graphics_.size() && graphics_[i].graphic == g) graphics_[i].raycastTarget = v;
}

// A subtree's graphics hold consecutive depths (the walk numbers in tree
// order), and a reorder within it keeps which graphics it holds: numbering it
// again from its lowest depth leaves every other depth as it was.
void Canvas::RenumberSubtree(Transform* top) {
    thread_local std::vector<Transform*> stack;
    thread_local std::vector<Graphic*> drawn;
    drawn.clear();
    int lowest = -1;
    stack.assign(1, top);
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        GameObject* go = t->gameObject();
        // An inactive object takes its whole branch out of the numbering.
        if (!go || !go->activeInHierarchy()) continue;
        go->ForEachComponent([&lowest](Component* c) {
            if (Graphic* g = ui_detail::CachedCast<Graphic>(c); g && g->canvas_) {
                drawn.push_back(g);
                // Negative depths are unnumbered and must not become the start of the range.
                if (g->depth_ >= 0 && (lowest < 0 || g->depth_ < lowest)) lowest = g->depth_;
            }
        });
        const auto& kids = t->children();
        // Pushed in reverse so that the first child is popped first, giving the same parent-first
        // order as the full walk.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
    if (lowest < 0) return;
    // If A, B, C held 4, 5, 6 and C was moved to the front, C gets 4, A 5 and B 6.
    for (Graphic* g : drawn) g->depth_ = lowest++;
}

void Canvas::RefreshDepths() {
    const uint64_t gen = ui_detail::g_hierarchyGeneration;
    // At an unchanged generation only reorders can have shifted depths. The list is shared by all
    // roots, so whichever root asks first handles every entry, including those of other trees.
    if (depthGeneration_ == gen) {
        CanvasRegistry& r = R();
        if (r.reordered.empty()) return;
        std::vector<Ref<Transform>> pending;
        pending.swap(r.reordered);
        if (r.reorderedGen != gen) return;  // the tree changed since: every root walks whole
        for (const Ref<Transform>& p : pending) {
            Transform* t = p.Get();
            if (!t || t->IsDestroyed()) continue;
            Canvas* c = FindFor(t);
            Canvas* root = c ? c->rootCanvas() : nullptr;
            // A root not walked at this generation numbers all of its tree when asked.
            if (root && root->depthGeneration_ == gen) RenumberSubtree(t);
        }
        return;
    }
    depthGeneration_ = gen;
    int depth = 0;
    // Reused: this walk runs after every change of the tree and calls out to nothing.
    thread_local std::vector<Transform*> stack;
    // The full walk runs through nested canvases as well, so their graphics share one run of
    // numbers with the root's.
    stack.assign(1, transform());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        GameObject* go = t->gameObject();
        if (!go || !go->activeInHierarchy()) continue;
        if (auto* rt = ui_detail::CachedCast<RectTransform>(t)) rt->depthWalkGen_ = gen;
        bool drawn = false;
        go->ForEachComponent([&depth, &drawn](Component* c) {
            if (Graphic* g = ui_detail::CachedCast<Graphic>(c); g && g->canvas_) {
                g->depth_ = depth++;
                drawn = true;
            }
        });
        if (drawn)
            for (Transform* u = t; u; u = u->parent())
                if (auto* rt = ui_detail::CachedCast<RectTransform>(u)) {
                    // Whoever marked this one went on to mark everything above it, so the climb
                    // can stop and no rectangle is marked twice.
                    if (rt->graphicsGen_ == gen) break;
                    rt->graphicsGen_ = gen;
                }
        const auto& kids = t->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
}

void Canvas::UpdateRootRect() {
    if (renderMode_ == RenderMode::WorldSpace) return;
    RectTransform* rt = rectTransform();
    if (!rt) return;
    // Must come before the size is computed, because Handle changes scaleFactor_.
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->isActiveAndEnabled()) scaler->Handle();
    const float w = float(Screen::width()), h = float(Screen::height());
    if (w <= 0 || h <= 0 || scaleFactor_ <= 0) return;
    // A 1920 by 1080 screen at factor 2 gives 960 by 540 units, which the scale of 2 below
    // stretches back over the screen.
    const Vector2 size(w / scaleFactor_, h / scaleFactor_);
    // Each property is written only when it differs, so a canvas already in place sets nothing on
    // the frame's update.
    if (rt->anchorMin() != Vector2::zero || rt->anchorMax() != Vector2::zero) rt->SetAnchors(Vector2::zero, Vector2::zero);
    if (rt->pivot() != Vector2(0.5f, 0.5f)) rt->SetPivot(Vector2(0.5f, 0.5f));
    if (rt->sizeDelta() != size) rt->SetSizeDelta(size);

    Camera* cam = renderMode_ == RenderMode::ScreenSpaceCamera ? worldCamera() : nullptr;
    // The pivot is central, so the position is the screen's centre in pixels: (960, 540) for 1920
    // by 1080.
    Vector3 pos(w * 0.5f, h * 0.5f, 0);
    Quaternion rot = Quaternion::identity;
    float worldScale = scaleFactor_;
    if (cam) {
        Transform* ct = cam->transform();
        rot = ct->rotation();
        pos = ct->position() + ct->forward() * planeDistance_;
        // The world height the camera sees at the plane distance: orthographic size 5 gives 10; a
        // 60 degree field of view at distance 100 gives 2 * 100 * tan(30°), about 115.5.
        float viewHeight = cam->orthographic()
                               ? 2.0f * cam->orthographicSize()
                               : 2.0f * planeDistance_ * std::tan(cam->fieldOfView() * 0.5f * Mathf::Deg2Rad);
        // Fits the canvas height to the view: 115.5 over 1080 units is about 0.107 per unit.
        worldScale = viewHeight / size.y;
    }
    // The parent's scale is divided out to reach the wanted world scale; an axis where it is zero
    // takes the world scale as it stands.
    Vector3 parentScale = rt->parent() ? rt->parent()->lossyScale() : Vector3::one;
    Vector3 local(parentScale.x != 0 ? worldScale / parentScale.x : worldScale,
                  parentScale.y != 0 ? worldScale / parentScale.y : worldScale,
                  parentScale.z != 0 ? worldScale / parentScale.z : worldScale);
    if (rt->localScale() != local) rt->SetLocalScale(local);
    // A camera inside the canvas moves with it: placing the canvas in front of
    // it would push both on by the plane distance every frame.
    if (cam && cam->transform()->IsChildOf(rt)) return;
    if (rt->rotation() != rot) rt->SetRotation(rot);
    if (rt->position() != pos) rt->SetPosition(pos);
}

void Canvas::ForceUpdateCanvases() {
    // By index: placing a root may enable or destroy canvases; one visited
    // twice or missed this time is placed again the next frame.
    for (size_t i = 0; i < R().enabled.size(); ++i)
        if (Canvas* c = R().enabled[i]; c->isRootCanvas()) c->UpdateRootRect();
    // Runs last, so that pending layouts work with the root sizes just set.
    LayoutRebuilder::RebuildPending();
}

// --- scaler -----------------------------------------------------------------

void CanvasScaler::SetMatchWidthOrHeight(float v) { match_ = Mathf::Clamp01(v); }

// Returns `current` when the mode's inputs are unusable, so the canvas keeps the factor it has.
float CanvasScaler::ComputeScaleFactor(Vector2 screen, float current) const {
    switch (mode_) {
    case ScaleMode::ConstantPixelSize:
        return scaleFactor_ > 0 ? scaleFactor_ : current;
    case ScaleMode::ConstantPhysicalSize: {
        float dpi = Screen::dpi();
        // 96 dpi is factor 1, so 144 dpi gives 1.5.
        return dpi > 0 ? dpi / 96.0f : current;
    }
    case ScaleMode::ScaleWithScreenSize:
        break;
    }
    if (screen.x <= 0 || screen.y <= 0 || referenceResolution_.x <= 0 || referenceResolution_.y <= 0) return current;
    const float sx = screen.x / referenceResolution_.x, sy = screen.y / referenceResolution_.y;
    switch (matchMode_) {
    case ScreenMatchMode::Expand:
        // The smaller ratio keeps the whole reference area visible. Reference 800 by 600 on 1600
        // by 900 has ratios 2 and 1.5; taking 1.5 makes the canvas about 1067 by 600 units.
        return std::min(sx, sy);
    case ScreenMatchMode::Shrink:
        // The larger ratio keeps the canvas within the reference size: the same screen at 2 is 800
        // by 450 units.
        return std::max(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight:
        break;
    }
    // Averaged in log space so that matching half way treats growth and
    // shrinking alike.
    const float lw = std::log2(sx), lh = std::log2(sy);
    // A match of 0 follows the width and 1 the height. Ratios 2 and 0.5 at 0.5 have logs 1 and -1,
    // which meet at 0 and give factor 1; a plain average would give 1.25.
    return std::pow(2.0f, lw + (lh - lw) * match_);
}

void CanvasScaler::Handle() {
    Canvas* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->isRootCanvas()) return;
    Vector2 screen(float(Screen::width()), float(Screen::height()));
    float s = ComputeScaleFactor(screen, canvas->scaleFactor_);
    // Written straight to the field: SetScaleFactor would call UpdateRootRect, which calls Handle
    // again without end.
    if (s > 0 && std::isfinite(s)) canvas->scaleFactor_ = s;
    canvas->referencePixelsPerUnit_ = referencePixelsPerUnit_;
}

// If the canvas is not active yet nothing happens here; its own OnEnable places it and picks up
// the scaler then.
void CanvasScaler::OnEnable() {
    if (Canvas* canvas = GetComponent<Canvas>(); canvas && canvas->isActiveAndEnabled() && canvas->isRootCanvas())
        canvas->UpdateRootRect();
}

// --- groups -----------------------------------------------------------------

namespace {
// Lets the raycast and interactable checks answer without climbing the tree while no group is
// enabled.
int g_enabledGroups = 0;
}
int CanvasGroup::enabledCount() { return g_enabledGroups; }
void CanvasGroup::OnEnable() {
    ++g_enabledGroups;
    ui_detail::CastInputsChanged();
}
void CanvasGroup::OnDisable() {
    --g_enabledGroups;
    ui_detail::CastInputsChanged();
}
void CanvasGroup::SetBlocksRaycasts(bool v) {
    blocksRaycasts_ = v;
    ui_detail::CastInputsChanged();
}
void CanvasGroup::SetIgnoreParentGroups(bool v) {
    ignoreParentGroups_ = v;
    ui_detail::CastInputsChanged();
}

void CanvasGroup::SetAlpha(float v) {
    // A script's NaN would spread into every colour below.
    if (!std::isfinite(v)) {
        Log::Error("CanvasGroup.alpha must be a finite number", this);
        return;
    }
    alpha_ = Mathf::Clamp01(v);
}

// Multiplies the alpha of enabled groups from t upwards: 0.5 inside 0.8 gives 0.4. A group that
// ignores its parents still applies its own alpha before the climb ends. Without groups the result
// is 1.
float CanvasGroup::AlphaFor(const Transform* t) {
    float a = 1.0f;
    for (; t; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (!go) continue;
        for (CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            a *= g->alpha_;
            if (g->ignoreParentGroups_) return a;
        }
    }
    return a;
}

bool CanvasGroup::BlocksRaycastsFor(const Transform* t) {
    if (g_enabledGroups <= 0) return true;
    for (; t; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (!go) continue;
        for (CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            // Tested before ignoreParentGroups_, so a group cut off from its parents still has its
            // own refusal count.
            if (!g->blocksRaycasts_) return false;
            if (g->ignoreParentGroups_) return true;
        }
    }
    return true;
}

// The same climb as BlocksRaycastsFor: the first enabled group that is not interactable refuses
// for everything below it, unless a nearer group ignores its parents.
bool CanvasGroup::InteractableFor(const Transform* t) {
    if (g_enabledGroups <= 0) return true;
    for (; t; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (!go) continue;
        for (CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!g->interactable_) return false;
            if (g->ignoreParentGroups_) return true;
        }
    }
    return true;
}

}  // namespace engine
