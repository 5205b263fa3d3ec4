/*
 * Save copies the local pose and scale of the camera transform, and of its parent if there is one;
 * Reset writes them back and clears the flag that Save raised.
 */
#include "client/scene/Camera/ResetCameraTransform.h"

#include "client/scene/Camera/CameraTransform.h"
#include "engine/core/Transform.h"

engine::Transform* ResetCameraTransform::GetVCamTransform() const { return CameraTransformOf(gameObject()); }

// A second Save before a Reset replaces the first snapshot. Without a camera transform the fields
// and the flag stay as they were.
void ResetCameraTransform::Save() {
    engine::Transform* t = GetVCamTransform();
    if (!t) return;
    m_kPos = t->localPosition();
    m_kRot = t->localRotation();
    m_kScale = t->localScale();
    if (engine::Transform* p = t->parent()) {
        m_kParentPos = p->localPosition();
        m_kParentRot = p->localRotation();
        m_kParentScale = p->localScale();
    }
    m_kSaved = true;
}

void ResetCameraTransform::Reset() {
    if (!m_kSaved) return;
    if (engine::Transform* t = GetVCamTransform()) {
        t->SetLocalPosition(m_kPos);
        t->SetLocalRotation(m_kRot);
        t->SetLocalScale(m_kScale);
        if (engine::Transform* p = t->parent()) {
            p->SetLocalPosition(m_kParentPos);
            p->SetLocalRotation(m_kParentRot);
            p->SetLocalScale(m_kParentScale);
        }
    }
    // Cleared even when the transform is gone, so an old pose is not applied later.
    m_kSaved = false;
}
