#pragma once
// Position, rotation and scale of a GameObject, and its place in the
// hierarchy. World values (position, rotation, lossy scale, matrices) are
// cached per transform and go stale together with those of every descendant
// when a local value or a parent changes; a read recomputes only the stale
// part of the chain above it, without recursion.
//
// Interface layers derive their own transform kind from this class (see
// GameObject::CreateWith, and RegisterTransformKind in ComponentRegistry.h for
// templates and copies). A derived kind learns of changes through the
// protected hooks below; they run on the main thread, after the change.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SlotList.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Transform;
namespace detail {
struct TransformSlot {
    size_t& operator()(const Transform* t) const;
};
using TransformList = SlotList<Transform, TransformSlot>;
}  // namespace detail

class Transform : public Component {
public:
    Transform();
    ~Transform() override;

    // Hierarchy.
    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    // In sibling order.
    const std::vector<Transform*>& children() const { return children_.Items(); }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* ancestor) const;  // true for itself too
    // Relative path of child names ("a/b"); inactive children count.
    Transform* Find(std::string_view path) const;
    void DetachChildren();

    // Local values.
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 v);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q);
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 v);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 euler) { SetLocalRotation(Quaternion::Euler(euler)); }

    // World values (cached).
    Vector3 position() const { return World().world.GetPosition(); }
    void SetPosition(Vector3 v);
    Quaternion rotation() const { return World().rotation; }
    void SetRotation(Quaternion q);
    void SetPositionAndRotation(Vector3 position, Quaternion rotation);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 euler) { SetRotation(Quaternion::Euler(euler)); }
    // Approximate when the hierarchy is rotated and non-uniformly scaled.
    Vector3 lossyScale() const { return World().scale; }

    Vector3 forward() const { return rotation() * Vector3::forward; }
    Vector3 right() const { return rotation() * Vector3::right; }
    Vector3 up() const { return rotation() * Vector3::up; }

    const Matrix4x4& localToWorldMatrix() const { return World().world; }
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    // Directions: rotation only.
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    // Vectors: rotation and scale.
    Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
    Vector3 InverseTransformVector(Vector3 v) const { return worldToLocalMatrix().MultiplyVector(v); }

    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up);
    void LookAt(const Transform* target, Vector3 worldUp = Vector3::up);

    // Engine use (copies): takes another transform's local position, rotation
    // and scale as they are, as one change.
    void CopyLocalValues(const Transform& from);

    // True when this transform's world values changed (it or an ancestor moved,
    // or its parent changed) since hasChanged was last set to false. New
    // transforms start changed. Nothing resets it on its own.
    bool hasChanged() const;
    void SetHasChanged(bool changed);

protected:
    // Hooks for derived transform kinds; all empty here.
    // Its parent changed, or the parent of one of its ancestors did: called on
    // every transform of the moved subtree, parents first, after the move.
    virtual void OnTransformParentChanged() {}
    // A child was added, removed or moved among its siblings.
    virtual void OnTransformChildrenChanged() {}
    // Its own local position, rotation or scale was set.
    virtual void OnTransformChanged() {}
    // Its world values went stale because it or an ancestor moved or was
    // re-parented. Called when the cached values go stale, so once until they
    // are next read: read them here (or later) to hear of the next change.
    virtual void OnWorldTransformChanged() {}

private:
    friend class GameObject;
    friend class Scene;
    friend struct detail::TransformSlot;
    struct WorldCache {
        Matrix4x4 world;
        Quaternion rotation;
        Vector3 scale;
    };
    const WorldCache& World() const {
        if (worldStale_) [[unlikely]]
            Refresh();
        return cache_;
    }
    void Refresh() const;
    void ComputeWorld() const;  // from a fresh parent
    // Marks this subtree's world values stale (stopping below stale ones).
    void Invalidate();
    void LocalChanged();
    void RemoveChild(Transform* child);

    // What re-parenting and destruction touch comes first, near the object's
    // own header; the values and the cache follow.
    Transform* parent_ = nullptr;
    detail::TransformList children_;
    size_t slot_ = SIZE_MAX;  // in the parent's children, or in the scene's roots
    mutable bool worldStale_ = true;
    mutable bool inverseFresh_ = false;  // inverse_ matches the world cache
    // Change marks on one counter: the latest own change or re-parenting, and
    // the moment hasChanged was last cleared.
    uint64_t changedMark_ = 0;
    uint64_t clearedMark_ = 0;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_ = Quaternion::identity;
    Vector3 localScale_{1, 1, 1};
    mutable WorldCache cache_;
    // The world's inverse, made on the first ask: most transforms never need one.
    mutable std::unique_ptr<Matrix4x4> inverse_;
};

inline size_t& detail::TransformSlot::operator()(const Transform* t) const { return const_cast<Transform*>(t)->slot_; }

}  // namespace engine
