/*
 * Keeps the parent and child links of game objects and derives world placement from local values
 * on demand. Setters write a local value, take a new change mark and mark the subtree stale; the
 * next world read recomputes the stale ancestors from the top down. This rests on one invariant:
 * once an invalidation has finished, everything below a stale transform is stale too, so a fresh
 * transform has only fresh ancestors. SetParent moves an object between sibling lists and scenes,
 * and calls the hooks after links and local values are settled.
 */
#include "engine/core/Transform.h"
#include "engine/core/TransformChanges.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Threads.h"

namespace engine {

namespace {
// One counter for every change mark (main thread only).
uint64_t g_changeMark = 0;
}  // namespace

// The counter is raised before it is read, so marks start at 1. With clearedMark_ at 0, a new
// transform therefore reports hasChanged.
Transform::Transform() : changedMark_(++g_changeMark) { SetObjectKind(ObjectKind::Transform); }
Transform::~Transform() = default;

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    detail::CheckMainThread("Transform.SetParent");
    GameObject* go = gameObject();
    if (!go || go->IsDestroyed() || go->destroying()) return;
    if (parent == parent_) return;
    if (parent && (parent->IsDestroyed() || parent->gameObject()->destroying())) {
        Log::Error("SetParent: the new parent is being destroyed", go);
        return;
    }
    // Without children only the object itself can be its own ancestor: building a deep chain stays linear.
    if (parent && (parent == this || (!children_.empty() && parent->IsChildOf(this)))) {
        Log::Error("SetParent: an object cannot become a child of itself or of its descendants", go);
        return;
    }
    Vector3 worldPos;
    Quaternion worldRot;
    Vector3 worldScale;
    // The world values must be read before the links change; afterwards a stale cache would be
    // computed through the new parent.
    if (worldPositionStays) {
        worldPos = position();
        worldRot = rotation();
        worldScale = lossyScale();
    }
    Transform* oldParent = parent_;
    Scene* scene = go->scene_;
    // Behaviours below move with the subtree: the activation walk finds them through these counts.
    const int64_t behaviours = go->subtreeBehaviours_;
    // slot_ is a single index used both for a parent's children and for a scene's roots, so the
    // old list must let go before the new one takes the transform.
    if (parent_) {
        if (behaviours) parent_->gameObject()->AddSubtreeBehaviours(-behaviours);
        parent_->RemoveChild(this);
    } else if (scene) {
        scene->RemoveRoot(go);
    }
    parent_ = parent;
    ++detail::g_activeEpoch;
    Scene* newScene = scene;
    if (parent) {
        parent->children_.Add(this);
        if (behaviours) parent->gameObject()->AddSubtreeBehaviours(behaviours);
        newScene = parent->gameObject()->scene_;
    } else {
        // A detached object stays in its own scene while that is loaded, and otherwise goes to the
        // active scene.
        if (!newScene || !newScene->isLoaded()) newScene = SceneManager::GetActiveScene();
        newScene->AddRoot(go);
    }
    if (newScene != scene)
        for (GameObject* g : go->Subtree(true)) g->scene_ = newScene;
    if (worldPositionStays) {
        if (parent) {
            localPosition_ = parent->InverseTransformPoint(worldPos);
            // World rotation is parent * local, so local is inverse(parent) * world. Normalising
            // keeps rounding errors from building up over repeated moves.
            localRotation_ = Quaternion::Normalize(Quaternion::Inverse(parent->rotation()) * worldRot);
            Vector3 ps = parent->lossyScale();
            // Worked per axis: world scale 6 under parent scale 2 gives local 3. A parent scale of
            // 0 cannot be undone, so that axis keeps the world value instead of dividing by zero.
            auto div = [](float a, float b) { return b != 0 ? a / b : a; };
            localScale_ = Vector3(div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z));
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    // Re-parenting needs its own mark even if no local value changes: the new ancestors may carry
    // only marks older than clearedMark_, and hasChanged would miss the move.
    changedMark_ = ++g_changeMark;
    Invalidate();
    // Every transform of the moved subtree hears of it, parents first.
    if (children_.empty()) {
        OnTransformParentChanged();
    } else {
        // Overridden hooks may destroy or move members of the subtree, so the list is taken
        // beforehand and each Ref is looked up again just before its call.
        std::vector<Ref<Transform>> moved;
        for (GameObject* g : go->Subtree(true)) moved.emplace_back(g->transform());
        for (auto& t : moved)
            if (Transform* live = t.Get()) live->OnTransformParentChanged();
    }
    if (oldParent && !oldParent->IsDestroyed()) oldParent->OnTransformChildrenChanged();
    if (parent && !parent->IsDestroyed()) parent->OnTransformChildrenChanged();
    if (!go->IsDestroyed()) go->RefreshActive();
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0) return nullptr;
    return children_.At(size_t(index));
}

int Transform::GetSiblingIndex() const {
    if (parent_) return int(parent_->children_.IndexOf(this));
    GameObject* go = gameObject();
    if (go && go->scene_) {
        size_t i = go->scene_->roots_.IndexOf(go);
        if (i != detail::TransformList::kNone) return int(i);
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    // Without this test the cast would turn -1 into a huge index.
    const size_t to = index < 0 ? 0 : size_t(index);
    if (parent_) {
        parent_->children_.MoveTo(this, to);
        parent_->OnTransformChildrenChanged();
    } else if (GameObject* go = gameObject(); go && go->scene_) {
        go->scene_->roots_.MoveTo(go, to);
    }
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

// Each path part is matched against direct children only; the first match in sibling order wins,
// and a same-named sibling is not tried later. Empty parts are skipped, so "a//b" equals "a/b" and
// an empty path returns this transform. For "a/b", start runs 0, 2, 4 and the loop ends because 4
// exceeds the size 3.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        std::string_view part = path.substr(start, slash - start);
        start = slash + 1;
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : cur->children()) {
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        }
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

void Transform::DetachChildren() {
    // SetParent removes each child from children_, so the loop needs a copy.
    std::vector<Transform*> copy = children();
    for (Transform* c : copy) c->SetParent(nullptr, true);
}

void Transform::RemoveChild(Transform* child) { children_.Remove(child); }

void Transform::Invalidate() {
    if (worldStale_) return;  // its whole subtree is stale already
    if (children_.empty()) {
        worldStale_ = true;
        OnWorldTransformChanged();
        return;
    }
    // A moved panel invalidates its items on every frame: the walk keeps its
    // stack on the call stack and spills to the heap only for large subtrees.
    // (Hooks may move other transforms, so the stack is never shared.)
    constexpr size_t kInline = 64;
    Transform* inlineStack[kInline];
    std::vector<Transform*> spill;
    size_t n = 0;
    auto push = [&](Transform* t) {
        // The inline array fills first: a transform with 70 children puts 64 there and 6 in spill.
        // pop empties spill first, which keeps the order last in, first out.
        if (n < kInline) inlineStack[n++] = t;
        else spill.push_back(t);
    };
    auto pop = [&]() -> Transform* {
        if (!spill.empty()) {
            Transform* t = spill.back();
            spill.pop_back();
            return t;
        }
        return inlineStack[--n];
    };
    push(this);
    while (n > 0 || !spill.empty()) {
        Transform* t = pop();
        if (t->worldStale_) continue;
        // Marked before the hook runs, so that reading this transform's world values in the hook
        // recomputes them instead of returning the old cache.
        t->worldStale_ = true;
        for (Transform* c : t->children()) push(c);
        t->OnWorldTransformChanged();
    }
}

void Transform::LocalChanged() {
    changedMark_ = ++g_changeMark;
    Invalidate();
    OnTransformChanged();
}

namespace {
// parent * local for matrices whose last row is 0 0 0 1 (every TRS and their
// products), summed in the order the general product sums.
void ComposeAffine(const Matrix4x4& a, const Matrix4x4& b, Matrix4x4& r) {
    // r is written while a and b are still being read, so r must not be the same matrix as either.
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            r(row, col) = a(row, 0) * b(0, col) + a(row, 1) * b(1, col) + a(row, 2) * b(2, col);
    for (int row = 0; row < 3; ++row)
        r(row, 3) = a(row, 0) * b(0, 3) + a(row, 1) * b(1, 3) + a(row, 2) * b(2, 3) + a(row, 3);
    r(3, 0) = r(3, 1) = r(3, 2) = 0.0f;
    r(3, 3) = 1.0f;
}
}  // namespace

void Transform::ComputeWorld() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    if (const Transform* p = parent_) {
        ComposeAffine(p->cache_.world, local, cache_.world);
        cache_.rotation = p->cache_.rotation * localRotation_;
        cache_.scale = Vector3::Scale(p->cache_.scale, localScale_);
    } else {
        cache_.world = local;
        cache_.rotation = localRotation_;
        cache_.scale = localScale_;
    }
    worldStale_ = false;
    // The inverse keeps its allocation and is only flagged out of date; worldToLocalMatrix fills
    // it again when asked.
    inverseFresh_ = false;
}

void Transform::Refresh() const {
    // Nearly always only this one is stale (its parent was read just before).
    if (!parent_ || !parent_->worldStale_) {
        ComputeWorld();
        return;
    }
    // The stale transforms from here up to the first fresh ancestor, computed downwards.
    thread_local std::vector<const Transform*> chain;
    // The vector keeps its capacity between calls on a thread, so repeated refreshes rarely
    // allocate; its old contents must go first.
    chain.clear();
    for (const Transform* t = this; t && t->worldStale_; t = t->parent_) chain.push_back(t);
    // ComputeWorld reads the parent's cache, so parents come first. With A above B above C all
    // stale, the chain holds C, B, A and is computed A, B, C.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->ComputeWorld();
}

Matrix4x4 Transform::worldToLocalMatrix() const {
    // Screen-to-local conversions ask a view that rarely moves, every frame.
    const Matrix4x4& world = localToWorldMatrix();
    if (!inverseFresh_) {
        if (!inverse_) inverse_ = std::make_unique<Matrix4x4>();
        *inverse_ = world.inverse();
        inverseFresh_ = true;
    }
    return *inverse_;
}

void Transform::SetLocalPosition(Vector3 v) {
    localPosition_ = v;
    LocalChanged();
}

void Transform::SetLocalRotation(Quaternion q) {
    localRotation_ = Quaternion::Normalize(q);
    LocalChanged();
}

void Transform::SetLocalScale(Vector3 v) {
    localScale_ = v;
    LocalChanged();
}

void Transform::CopyLocalValues(const Transform& from) {
    localPosition_ = from.localPosition_;
    localRotation_ = from.localRotation_;  // normalised when it was set
    localScale_ = from.localScale_;
    LocalChanged();
}

void Transform::SetPosition(Vector3 v) {
    localPosition_ = parent_ ? parent_->worldToLocalMatrix().MultiplyPoint3x4(v) : v;
    LocalChanged();
}

void Transform::SetRotation(Quaternion q) {
    localRotation_ = Quaternion::Normalize(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
    LocalChanged();
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
    // These are two separate changes, so OnTransformChanged runs twice, first with the new
    // position and the old rotation.
    SetPosition(position);
    SetRotation(rotation);
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
    Vector3 dir = worldPosition - position();
    // The squared length is compared, so targets closer than 1e-6 units give no usable direction
    // and leave the rotation alone.
    if (dir.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::LookAt(const Transform* target, Vector3 worldUp) {
    if (target) LookAt(target->position(), worldUp);
}

bool Transform::hasChanged() const {
    uint64_t latest = 0;
    // Ancestors count because their moves do not touch this transform's own mark. Cleared at 10,
    // with a parent moved at mark 11, latest is 11 and the result is true.
    for (const Transform* t = this; t; t = t->parent_) latest = std::max(latest, t->changedMark_);
    return latest > clearedMark_;
}

uint64_t detail::LastTransformChangeMark() { return g_changeMark; }

// Clearing takes the global counter rather than this transform's mark, so earlier changes of
// ancestors are covered too. Setting true stores 0, which lies below every mark.
void Transform::SetHasChanged(bool changed) { clearedMark_ = changed ? 0 : g_changeMark; }

}  // namespace engine
