/*
 * Holds a static table, shared by all callers, from a doll's instance id to its camera object. The
 * two getters create a missing camera, while hiding and deleting act on existing ones, so whoever
 * asks for a camera must also delete it under the same id.
 */
#pragma once
// One render camera per render-texture doll, 10 units apart along x at height -200 under a persistent root.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/content/RenderTexture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Camera.h"

struct RTCameraInfo {
    int32_t InstanceID = 0;
    engine::Ref<engine::GameObject> RTCameraObj;
    // May sit on a child of RTCameraObj, so the two can be different objects.
    engine::Ref<engine::Camera> RTCamera;
};

class RTCameraCtrl {
public:
    static inline std::string Name = "RTCamera";
    static inline int32_t OneOffset = 10;
    // This and the next two values describe the texture that DollControl creates for its camera to
    // draw into.
    static inline int32_t antiAliasing = 1;
    static inline int32_t texture_depth = 16;
    static inline engine::RenderTextureFormat texture_format = engine::RenderTextureFormat::ARGB32;

    static void AddRTCamrea(int32_t instID, int32_t n = 0);
    static engine::GameObject* GetRTCamreaObj(int32_t instID);
    static engine::Camera* GetRTCamrea(int32_t instID);
    static void SetRTCameraTexture(int32_t instID, std::shared_ptr<engine::RenderTexture> texture, int32_t cullingMask);
    static void HideRTCameraObj(int32_t instID);
    static void DeleteRTCameraObj(int32_t instID);

    static engine::GameObject* RootObj() { return m_RTCameraRoot_Obj.Get(); }
    static int32_t OffsetCount() { return m_offsetCount; }
    static size_t CameraCount() { return m_RTCameraObjDic.size(); }
    static void ResetForTests();

private:
    static const RTCameraInfo* Lookup(int32_t instID);

    static inline engine::Ref<engine::GameObject> m_RTCameraRoot_Obj;
    static inline std::map<int32_t, RTCameraInfo> m_RTCameraObjDic;
    // Counts places given out, not live cameras; CameraCount gives the size of the table.
    static inline int32_t m_offsetCount = 0;
};
