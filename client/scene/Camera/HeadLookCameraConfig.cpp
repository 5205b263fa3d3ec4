/*
 * Copies a configuration's framing, speed and sound values; name, level, change speed, zoom
 * values, constrain flags and CurvePoints restart at their defaults, though m_HasCurve is carried
 * over.
 */
#include "client/scene/Camera/HeadLookCameraConfig.h"

HeadLookCameraConfig::HeadLookCameraConfig(const HeadLookCameraConfig& o)
    : m_HeadLookCameraType(o.m_HeadLookCameraType),
      m_CameraFOV(o.m_CameraFOV),
      m_Distance(o.m_Distance),
      m_YawAngle(o.m_YawAngle),
      m_PitchAngle(o.m_PitchAngle),
      m_CameraSpeed(o.m_CameraSpeed),
      m_CameraLookOffset(o.m_CameraLookOffset),
      m_ActionTimeDelay(o.m_ActionTimeDelay),
      m_AudioID(o.m_AudioID),
      m_MaxDis(o.m_MaxDis),
      m_HasCurve(o.m_HasCurve) {}
