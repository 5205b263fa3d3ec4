#pragma once
// The camera as the follow, drag and path controllers see it: the camera
// module's pose, or the main camera itself while the camera mode is debug.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

class CameraModule;

class FollowCamera {
public:
    engine::Vector3 Position();
    void SetPosition(engine::Vector3 v);
    engine::Quaternion Rotation();
    void SetRotation(engine::Quaternion q);
    // Fetched by name on first use; null before a game manager exists.
    CameraModule* Module();

    CameraModule* m_kCameraModule = nullptr;
};
