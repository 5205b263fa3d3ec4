#pragma once
// From where a head-look camera looks at its target: look offset, yaw and
// pitch, field of view, speeds and the zoom track. Holders in the scene own
// one each; the camera keeps one more that blends toward the chosen one.
#include <cstdint>
#include <string>
#include <vector>

#include "client/scene/Camera/HeadLookCameraType.h"
#include "engine/math/Vector3.h"

class HeadLookCameraConfig {
public:
    HeadLookCameraConfig() = default;
    // The blended configuration starts from these values only; the rest keep
    // their defaults.
    HeadLookCameraConfig(const HeadLookCameraConfig& o);
    HeadLookCameraConfig& operator=(const HeadLookCameraConfig&) = delete;

    engine::Vector3 CameraLookOffset() const { return m_CameraLookOffset; }
    void SetCameraLookOffset(engine::Vector3 v) { m_CameraLookOffset = v; }

    // The serialised fields under `prefix` (a holder's "m_Config.").
    template <class F>
    static void Fields(const std::string& prefix, HeadLookCameraConfig& c, F& field) {
        field(prefix + "m_Name", c.m_Name);
        field(prefix + "m_HeadLookCameraType", c.m_HeadLookCameraType);
        field(prefix + "m_Level", c.m_Level);
        field(prefix + "m_CameraFOV", c.m_CameraFOV);
        field(prefix + "m_Distance", c.m_Distance);
        field(prefix + "m_YawAngle", c.m_YawAngle);
        field(prefix + "m_PitchAngle", c.m_PitchAngle);
        field(prefix + "m_CameraSpeed", c.m_CameraSpeed);
        field(prefix + "m_ChangeSpeed", c.m_ChangeSpeed);
        field(prefix + "m_DistancePectMin", c.m_DistancePectMin);
        field(prefix + "m_CameraLookOffset", c.m_CameraLookOffset);
        field(prefix + "m_ConstrainX", c.m_ConstrainX);
        field(prefix + "m_ConstrainZ", c.m_ConstrainZ);
        field(prefix + "m_ActionTimeDelay", c.m_ActionTimeDelay);
        field(prefix + "m_AudioID", c.m_AudioID);
        field(prefix + "m_MaxDis", c.m_MaxDis);
        field(prefix + "CurvePoints", c.CurvePoints);
        field(prefix + "m_DistancePect", c.m_DistancePect);
        field(prefix + "m_HasCurve", c.m_HasCurve);
    }

    std::string m_Name;
    HeadLookCameraType m_HeadLookCameraType = HeadLookCameraType::None;
    int32_t m_Level = 0;
    float m_CameraFOV = 45;
    float m_Distance = 20;
    float m_YawAngle = -15;
    float m_PitchAngle = 30;
    float m_CameraSpeed = 10;
    float m_ChangeSpeed = 1;
    float m_DistancePectMin = 20;
    engine::Vector3 m_CameraLookOffset{0, 0, 0};
    bool m_ConstrainX = false;
    bool m_ConstrainZ = false;
    float m_ActionTimeDelay = -1;
    int32_t m_AudioID = -1;
    float m_MaxDis = -1;
    // Groups of (local position, incoming handle) of the zoom curve's points.
    std::vector<engine::Vector3> CurvePoints;
    float m_DistancePect = 100;
    bool m_HasCurve = false;
};
