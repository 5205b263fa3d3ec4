/*
 * Creates, finds, activates and destroys game objects, and drives the lifecycle callbacks of the
 * behaviours they hold. Two pieces of state tie it together: the per-object count of behaviours in
 * the subtree, and a global epoch. Where the count is non-zero, RefreshActive pushes activity
 * changes down and calls back; where it is zero, ComputeActiveInHierarchy pulls the answer from
 * the ancestors and stamps it with the epoch. Callbacks may re-enter nearly everything here, so
 * the walks work on gathered lists and recheck state after each call. Destruction marks first,
 * calls back next, then unlinks, and hands memory to the frame loop last.
 */
#include "engine/core/GameObject.h"
#include "engine/core/DrawChanges.h"

#include <algorithm>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Threads.h"

namespace engine {

GameObject::GameObject(std::string name) : Object(std::move(name)) { SetObjectKind(ObjectKind::GameObject); }

GameObject::~GameObject() {
    // Components go in reverse order of creation; none calls back any more.
    while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name) { return Create(std::move(name), nullptr); }

GameObject* GameObject::Create(std::string name, std::unique_ptr<Transform> transform) {
    detail::CheckMainThread("GameObject.Create");
    auto* go = new GameObject(std::move(name));
    if (!transform) {
        // Only a transform built here can read its owner while it is constructed. One passed in
        // was constructed before the object existed, so both cases get their link set below.
        detail::ConstructingOwner owner(go);
        transform.reset(new Transform());
    }
    transform->gameObject_ = go;
    go->transform_ = transform.get();
    go->components_.reserve(2);  // nearly every object gets one component more
    // The transform goes in before anything else can be attached, so it is first in the list and,
    // as the destructor pops from the back, the last component freed.
    go->components_.push_back(std::move(transform));
    Scene* scene = SceneManager::GetActiveScene();
    go->scene_ = scene;
    scene->AddRoot(go);
    return go;
}

// Refuses from the moment destroying_ is set, which is before IsDestroyed() turns true. A
// component added by a disable or destroy callback would miss the list of behaviours the
// destruction has already gathered.
bool GameObject::CanAddComponent() const {
    if (IsDestroyed() || destroying_) {
        Log::Error("AddComponent: the object is being destroyed", this);
        return false;
    }
    return true;
}

// Takes ownership even when it refuses: the component is then freed on return. The type is known
// only at run time here, hence the cast to detect a Transform and kCallAll in place of a mask
// computed from the type.
Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    if (dynamic_cast<Transform*>(component.get())) {
        Log::Error("AddComponent: an object has exactly one Transform", this);
        return nullptr;
    }
    if (!CanAddComponent()) return nullptr;
    Component* raw = component.get();
    Attach(std::move(component), kCallAll);
    return raw;
}

void GameObject::Attach(std::unique_ptr<Component> component, uint8_t callbacks) {
    detail::CheckMainThread("GameObject.AddComponent");
    static uint64_t serial = 0;
    Component* raw = component.get();
    raw->gameObject_ = this;
    raw->serial_ = ++serial;
    components_.push_back(std::move(component));
    detail::NoteDrawChange();
    if (raw->objectKind() != ObjectKind::Behaviour) return;
    auto* b = static_cast<Behaviour*>(raw);
    // Must come before activeInHierarchy_ is read directly below. The call settles a possibly
    // stale cached answer, and from then on the count is non-zero and the field itself is kept
    // current.
    AddSubtreeBehaviours(1);
    b->callbacks_ = callbacks;
    b->addedFrame_ = Time::frameCount();
    FrameLoop::Instance().RegisterBehaviour(b);
    if (activeInHierarchy_) {
        // Awake may destroy this behaviour, disable it or deactivate the object, so all three are
        // checked again before CallEnable. On an inactive object neither call happens now;
        // RefreshActive makes them when the object becomes active.
        Ref<Behaviour> alive(b);
        b->CallAwake();
        if (alive && b->enabled_ && activeInHierarchy_) b->CallEnable();
    }
}

std::vector<Component*> GameObject::components() const {
    std::vector<Component*> out;
    out.reserve(components_.size());
    for (auto& c : components_)
        if (!c->IsDestroyed()) out.push_back(c.get());
    return out;
}

// Changes only the object's own flag. Under an inactive parent, setting it to true leaves the
// result in the hierarchy false, so RefreshActive calls nothing back.
void GameObject::SetActive(bool active) {
    detail::CheckMainThread("GameObject.SetActive");
    if (IsDestroyed()) return;
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive();
}

namespace {
// The activation walk's lists, kept between calls (callbacks may (de)activate more, so one set per
// nesting level): instantiating and pooling cost no allocation for them.
struct ActivationScratch {
    std::vector<Ref<GameObject>> pending;
    std::vector<Ref<Behaviour>> behaviours;
};
// Hands out one scratch set per nesting level. The pool holds pointers, so a nested lease that
// grows the vector does not move the set an outer walk is still using. Leases must end in reverse
// order, as scoped locals do.
struct ActivationLease {
    ActivationLease() {
        if (depth == pool.size()) pool.push_back(std::make_unique<ActivationScratch>());
        s = pool[depth++].get();
    }
    ~ActivationLease() {
        s->pending.clear();
        s->behaviours.clear();  // lets go of the liveness blocks
        --depth;
    }
    ActivationLease(const ActivationLease&) = delete;
    ActivationLease& operator=(const ActivationLease&) = delete;
    ActivationScratch* s;
    static inline std::vector<std::unique_ptr<ActivationScratch>> pool;
    static inline size_t depth = 0;
};
}  // namespace

void GameObject::RefreshActive() {
    ++detail::g_activeEpoch;  // every answer kept by an object without behaviours may be stale now
    // No behaviour at or below: nothing to call, and the objects answer on demand.
    if (subtreeBehaviours_ == 0) return;
    {
        GameObject* parent = parentObject();
        bool now = activeSelf_ && (parent ? parent->activeInHierarchy() : true) && !dead_;
        if (now == activeInHierarchy_) return;  // the common case: nothing to walk
    }
    // Depth first, parents before children, without recursion (chains can be very deep). Only
    // the objects with behaviours at or below them are visited.
    ActivationLease lease;
    std::vector<Ref<GameObject>>& pending = lease.s->pending;
    std::vector<Ref<Behaviour>>& behaviours = lease.s->behaviours;
    // Entries are Refs because a callback may destroy an object that is still waiting in the list;
    // such an entry reads as null and is skipped.
    pending.emplace_back(this);
    while (!pending.empty()) {
        Ref<GameObject> self = std::move(pending.back());
        pending.pop_back();
        GameObject* go = self.Get();
        if (!go || go->subtreeBehaviours_ == 0) continue;
        GameObject* parent = go->parentObject();
        bool now = go->activeSelf_ && (parent ? parent->activeInHierarchy() : true) && !go->dead_;
        // An unchanged object ends the walk of its branch, since nothing below it can have changed
        // through it. Example: when a parent is switched on, a child whose own flag is false stays
        // false, and its descendants are not visited.
        if (now == go->activeInHierarchy_) continue;
        // Stored before the callbacks run, so they see the new state, and a nested SetActive
        // compares against it instead of repeating this transition.
        go->activeInHierarchy_ = now;
        ++detail::g_activeEpoch;  // its descendants without behaviours follow it
        // Snapshot: callbacks may add or destroy components.
        behaviours.clear();
        for (auto& c : go->components_)
            if (c->objectKind() == ObjectKind::Behaviour) behaviours.emplace_back(static_cast<Behaviour*>(c.get()));
        bool changedAgain = false;
        for (auto& ref : behaviours) {
            // When a callback has flipped or destroyed the object, the rest of this snapshot
            // belongs to an outdated transition. The nested call has done its own walk, so this
            // one drops the object and its children.
            if (!self || go->activeInHierarchy_ != now) {  // a callback changed things again
                changedAgain = true;
                break;
            }
            Behaviour* b = ref.Get();
            if (!b) continue;
            if (now) {
                if (!b->awoken_) b->CallAwake();
                if (ref && b->enabled_ && !b->enabledCalled_ && go->activeInHierarchy_) b->CallEnable();
            } else {
                if (b->enabledCalled_) b->CallDisable();
                // Outside the enabledCalled_ test on purpose of effect: routines of a behaviour
                // that is itself disabled also stop when its object is deactivated.
                if (ref) b->StopAllCoroutines();
            }
            if (ref) b->RefreshRunnable();
        }
        if (changedAgain || !self || go->activeInHierarchy_ != now) continue;
        auto& ch = go->transform_->children();
        // Pushed last to first, so the first child is popped, and called back, first.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) {
            GameObject* c = (*it)->gameObject();
            if (c->subtreeBehaviours_ != 0) pending.emplace_back(c);
        }
    }
}

// Answers for an object without behaviours and caches the result for this epoch. Example: in A > B
// > C with nothing cached and B switched off, asking C collects C, B, A, then settles A true, B
// false, C false. Asking B or C again in the same epoch costs one comparison.
bool GameObject::ComputeActiveInHierarchy() const {
    const uint64_t epoch = detail::g_activeEpoch;
    // An answer can be read as it stands if the activation walk maintains it (count above zero) or
    // if it was computed in the current epoch.
    auto known = [epoch](const GameObject* g) { return g->subtreeBehaviours_ != 0 || g->activeStamp_ == epoch; };
    auto settle = [epoch](const GameObject* g, bool above) {
        g->activeInHierarchy_ = above && g->activeSelf_ && !g->dead_;
        g->activeStamp_ = epoch;
        return g->activeInHierarchy_;
    };
    if (dead_) return settle(this, false);
    const GameObject* parent = parentObject();
    // Nearly always the parent's answer is known (a walk down reads it first).
    if (!parent || known(parent)) return settle(this, parent ? parent->activeInHierarchy_ : true);
    // The stale objects from here up to the first known one, computed downwards.
    thread_local std::vector<const GameObject*> chain;
    chain.clear();
    const GameObject* g = this;
    for (; g && !known(g); g = g->parentObject()) chain.push_back(g);
    bool above = g ? g->activeInHierarchy_ : true;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) above = settle(*it, above);
    return activeInHierarchy_;
}

void GameObject::AddSubtreeBehaviours(int64_t delta) {
    if (delta == 0) return;
    // Objects about to count their first behaviour keep their answer from now on: settle the chain first.
    if (delta > 0) (void)activeInHierarchy();
    // Every ancestor counts the whole subtree, so the change goes up to the root: removing a child
    // that counts 3 passes -3 and lowers each object above it by 3.
    for (GameObject* g = this; g; g = g->parentObject()) g->subtreeBehaviours_ = uint32_t(int64_t(g->subtreeBehaviours_) + delta);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer >= 32) {
        Log::Error("SetLayer: a layer is between 0 and 31", this);
        return;
    }
    // Setting the layer it already has reports no draw change. Out-of-range values such as -1 or
    // 32 were refused above and leave the old layer in place.
    if (layer_ != layer) detail::NoteDrawChange();
    layer_ = layer;
}

Scene* GameObject::scene() const { return scene_; }

GameObject* GameObject::parentObject() const {
    Transform* p = transform_ ? transform_->parent() : nullptr;
    return p ? p->gameObject() : nullptr;
}

// Without includeInactive, an inactive object hides its whole branch, and an inactive start gives
// an empty list. Example: A with children B and C, and D under B, comes out as A, B, D, C.
std::vector<GameObject*> GameObject::Subtree(bool includeInactive) const {
    std::vector<GameObject*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    // The walk's stack is kept between calls (nothing called from here can walk again).
    thread_local std::vector<const GameObject*> stack;
    stack.clear();
    stack.push_back(this);
    out.reserve(16);
    while (!stack.empty()) {
        const GameObject* go = stack.back();
        stack.pop_back();
        out.push_back(const_cast<GameObject*>(go));
        auto& ch = go->transform_->children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) {
            GameObject* c = (*it)->gameObject();
            if (includeInactive || c->activeInHierarchy()) stack.push_back(c);
        }
    }
    return out;
}

std::vector<GameObject*> GameObject::AllObjects(bool includeInactive) {
    std::vector<GameObject*> out;
    std::vector<Scene*> scenes = SceneManager::loadedScenes();
    scenes.push_back(SceneManager::persistentScene());
    for (Scene* sc : scenes)
        for (GameObject* root : sc->GetRootGameObjects())
            for (GameObject* go : root->Subtree(includeInactive)) out.push_back(go);
    return out;
}

namespace {
// Empty parts are dropped: "/Root//Child" gives "Root" and "Child". The parts are views into the
// caller's text and must not outlive it.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}
}  // namespace

GameObject* GameObject::Find(std::string_view name) {
    if (name.find('/') == std::string_view::npos) {
        for (GameObject* go : AllObjects(false))
            if (go->name() == name) return go;
        return nullptr;
    }
    bool fromRoot = name.front() == '/';
    auto parts = SplitPath(name);
    // A path made only of slashes names nothing.
    if (parts.empty()) return nullptr;
    std::vector<GameObject*> candidates;
    if (fromRoot) {
        std::vector<Scene*> scenes = SceneManager::loadedScenes();
        scenes.push_back(SceneManager::persistentScene());
        for (Scene* sc : scenes)
            for (GameObject* root : sc->GetRootGameObjects())
                if (root->activeInHierarchy() && root->name() == parts[0]) candidates.push_back(root);
    } else {
        for (GameObject* go : AllObjects(false))
            if (go->name() == parts[0]) candidates.push_back(go);
    }
    // Follows each candidate down one name per level; parts[0] already matched. Example: for "A/B"
    // with two objects named A where only the second has a child B, the first ends with cur null
    // and the second supplies the result.
    for (GameObject* c : candidates) {
        const GameObject* cur = c;
        for (size_t i = 1; cur && i < parts.size(); ++i) {
            const GameObject* next = nullptr;
            for (Transform* t : cur->transform_->children()) {
                if (t->gameObject()->activeInHierarchy() && t->gameObject()->name() == parts[i]) {
                    next = t->gameObject();
                    break;
                }
            }
            cur = next;
        }
        if (cur) return const_cast<GameObject*>(cur);
    }
    return nullptr;
}

namespace {
// Lists a destruction needs, kept between calls (destroy callbacks may destroy
// more, so one set per nesting level): churning objects costs no allocation.
struct DestroyScratch {
    std::vector<GameObject*> tree, stack, strays;
    std::vector<Behaviour*> behaviours;
};
// The lists are cleared on entry and hold raw pointers, so what a finished destruction leaves in
// them must not be read.
struct ScratchLease {
    ScratchLease() {
        if (depth == pool.size()) pool.push_back(std::make_unique<DestroyScratch>());
        s = pool[depth++].get();
        s->tree.clear();
        s->stack.clear();
        s->strays.clear();
        s->behaviours.clear();
    }
    ~ScratchLease() { --depth; }
    ScratchLease(const ScratchLease&) = delete;
    ScratchLease& operator=(const ScratchLease&) = delete;
    DestroyScratch* s;
    static inline std::vector<std::unique_ptr<DestroyScratch>> pool;
    static inline size_t depth = 0;
};
}  // namespace

// Destroys an object and its descendants at once, callbacks included; only the freeing may be put
// off by Bury. The destroying_ flag is set on the whole tree before the first callback, so a
// callback that destroys part of it again returns here at the first test.
void GameObject::DestroyGameObjectImmediate(GameObject* go) {
    if (!go || go->IsDestroyed() || go->destroying_) return;
    ScratchLease lease;
    // This object and the descendants not already on their way out.
    std::vector<GameObject*>& tree = lease.s->tree;
    {
        std::vector<GameObject*>& stack = lease.s->stack;
        stack.push_back(go);
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            tree.push_back(g);
            g->destroying_ = true;
            auto& ch = g->transform_->children();
            for (auto it = ch.rbegin(); it != ch.rend(); ++it) {
                GameObject* c = (*it)->gameObject();
                if (!c->destroying_) stack.push_back(c);
            }
        }
    }
    std::vector<Behaviour*>& behaviours = lease.s->behaviours;
    for (GameObject* g : tree)
        for (auto& c : g->components_)
            if (c->objectKind() == ObjectKind::Behaviour) behaviours.push_back(static_cast<Behaviour*>(c.get()));
    // Each pass covers the whole tree before the next begins: every disable callback has run
    // before the first destroy callback. Routines and delayed calls are cleared in between, which
    // also catches those started while disabling.
    for (Behaviour* b : behaviours) {
        b->RefreshRunnable();
        if (b->enabledCalled_) b->CallDisable();
    }
    for (Behaviour* b : behaviours) {
        b->StopAllCoroutines();
        b->CancelInvoke();
    }
    for (Behaviour* b : behaviours) b->CallDestroy();
    // Out of the hierarchy.
    Transform* t = go->transform_;
    if (t->parent_) {
        // Done while parent_ is still set, as the counts above are reached through it. Only the
        // top object is unlinked; the links inside the tree go later.
        if (go->subtreeBehaviours_) t->parent_->gameObject()->AddSubtreeBehaviours(-int64_t(go->subtreeBehaviours_));
        t->parent_->RemoveChild(t);
        t->parent_ = nullptr;
    } else if (go->scene_) {
        go->scene_->RemoveRoot(go);
    }
    FrameLoop& loop = FrameLoop::Instance();
    ++detail::g_activeEpoch;
    for (GameObject* g : tree) {
        g->activeInHierarchy_ = false;
        g->dead_ = true;
        for (auto& c : g->components_) {
            if (c->objectKind() == ObjectKind::Behaviour) {
                auto* b = static_cast<Behaviour*>(c.get());
                b->StopAllCoroutines();  // started by a destroy callback
                loop.UnregisterBehaviour(b);
            }
            c->MarkDestroyed();
        }
        g->MarkDestroyed();
    }
    // Children created under a dying parent by a destroy callback go too.
    std::vector<GameObject*>& strays = lease.s->strays;
    for (GameObject* g : tree) {
        for (Transform* ct : g->transform_->children())
            if (!ct->gameObject()->destroying_) strays.push_back(ct->gameObject());
        g->transform_->children_.Clear();
    }
    // A stray becomes a root first, so that its own destruction leaves through RemoveRoot and does
    // not touch the counts or child list of its dead parent.
    for (GameObject* c : strays) {
        c->transform_->parent_ = nullptr;
        if (c->scene_) c->scene_->AddRoot(c);
        DestroyGameObjectImmediate(c);
    }
    // Ownership is taken up here, descendants before their ancestors. Nothing may use the tree's
    // pointers after this loop, since Bury can free at once.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) loop.Bury(std::unique_ptr<Object>(*it));
}

void GameObject::DestroyComponentImmediate(Component* c) {
    if (!c || c->IsDestroyed()) return;
    GameObject* go = c->gameObject_;
    if (c->objectKind() == ObjectKind::Transform) {
        Log::Error("Destroying a Transform is not allowed; destroy its GameObject instead", c);
        return;
    }
    if (!go) {
        c->MarkDestroyed();
        detail::NoteDrawChange();
        return;
    }
    if (c->objectKind() == ObjectKind::Behaviour) {
        auto* b = static_cast<Behaviour*>(c);
        if (b->destroyCalled_) return;
        Ref<Behaviour> alive(b);
        // Either callback can destroy the component or its whole object, so the Ref is tested
        // after each before the behaviour is touched again.
        if (b->enabledCalled_) b->CallDisable();
        if (!alive) return;
        b->StopAllCoroutines();
        b->CancelInvoke();
        b->CallDestroy();
        if (!alive) return;
        b->StopAllCoroutines();
        FrameLoop::Instance().UnregisterBehaviour(b);
    }
    if (c->IsDestroyed()) return;
    c->MarkDestroyed();
    detail::NoteDrawChange();
    // Looked up only now, because the callbacks may have added or removed components and shifted
    // positions.
    auto it = std::find_if(go->components_.begin(), go->components_.end(),
                           [&](auto& p) { return p.get() == c; });
    if (it != go->components_.end()) {
        // Releasing first leaves a null slot to erase, so erase frees nothing and Bury decides
        // when the memory goes. The kind of c is read before Bury, while owned still keeps it
        // alive.
        std::unique_ptr<Object> owned(it->release());
        go->components_.erase(it);
        if (c->objectKind() == ObjectKind::Behaviour) go->AddSubtreeBehaviours(-1);
        FrameLoop::Instance().Bury(std::move(owned));
    }
}

}  // namespace engine
