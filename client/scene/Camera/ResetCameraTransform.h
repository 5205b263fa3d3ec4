#pragma once
// On a virtual camera: keeps the local pose and scale of its camera transform
// and that transform's parent from when the camera module starts driving it,
// and puts them back when the module leaves it.
#include "engine/core/Behaviour.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class Transform;
}

class ResetCameraTransform : public engine::Behaviour {
public:
    void Save();
    // Once per Save.
    void Reset();
    // Its own transform, or its parent when its object is "RealCamera".
    engine::Transform* GetVCamTransform() const;

    engine::Vector3 m_kPos{0, 0, 0};
    engine::Quaternion m_kRot = engine::Quaternion::identity;
    engine::Vector3 m_kScale{1, 1, 1};
    engine::Vector3 m_kParentPos{0, 0, 0};
    engine::Quaternion m_kParentRot = engine::Quaternion::identity;
    engine::Vector3 m_kParentScale{1, 1, 1};
    bool m_kSaved = false;
};
