#pragma once
// A head-look configuration placed in the scene (the player's, an area's or a
// point's). The player's holder also keeps the zoom curve, under a "CurveRoot"
// child, and an area's holder plays the area's sound.
#include <cstdint>
#include <memory>
#include <vector>

#include "client/scene/Camera/HeadLookCameraConfig.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine
class BezierCurve;

class HeadLookCameraConfigObj : public engine::Behaviour {
public:
    // The curve's root: the known one, else the child "CurveRoot", else a new
    // one; made the first child.
    engine::GameObject* CurveRootObj();
    bool HasCurve() const { return m_Config && m_Config->m_HasCurve; }
    void SetHasCurve(bool v);
    // Builds the default curve when the configuration wants one, else drops it.
    void ResetCurve();
    void LoadToCurve(const std::vector<engine::Vector3>& CurvePoints);
    // Moves each point (and its incoming handle) toward the array's by t.
    void LerpToNewCurve(const std::vector<engine::Vector3>& vCurvePoints, float t);
    void PlaySound();
    void StopSound();

    void Awake() override;

    bool m_IsSetConfigToTarget = true;
    std::shared_ptr<HeadLookCameraConfig> m_Config = std::make_shared<HeadLookCameraConfig>();
    engine::Ref<BezierCurve> m_Curve;
    engine::Ref<engine::GameObject> m_CurveRootObj;
    engine::Ref<engine::AudioSource> m_SoundPlayObj;
    int32_t CurveToConfigPetPtVNum = 2;

private:
    // Logs the missing-curve error; false when the curve cannot take points.
    bool CurveReady();
    // Whether an array fits groups of the configured size (and is finite).
    bool Fits(const std::vector<engine::Vector3>& points);
    bool SoundPlaying() const;
};
