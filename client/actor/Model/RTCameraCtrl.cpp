/*
 * Hands out cameras by instance id, making each one from a prefab when it is first asked for.
 * AddRTCamrea fills the table, the getters call it before they look up, and DeleteRTCameraObj
 * removes an entry. The cameras stand apart in the world, so that one does not see the model
 * placed before another.
 */
#include "client/actor/Model/RTCameraCtrl.h"

#include "client/content/resource/Loader/ResourceModule.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/scene/Instantiate.h"

namespace {
using KrelGame::Resource::ResourceModule;
}

// The pointer leads into the map and holds until that entry is erased, so callers use it at once
// and do not store it.
const RTCameraInfo* RTCameraCtrl::Lookup(int32_t instID) {
    auto it = m_RTCameraObjDic.find(instID);
    if (it == m_RTCameraObjDic.end()) return nullptr;
    // A camera destroyed from outside (its root went with a scene reset) is made again.
    if (!it->second.RTCameraObj.Get()) {
        m_RTCameraObjDic.erase(it);
        return nullptr;
    }
    return &it->second;
}

void RTCameraCtrl::AddRTCamrea(int32_t instID, int32_t) {
    // A live camera is kept, which lets the getters call this each time.
    if (Lookup(instID)) return;
    ++m_offsetCount;
    if (!m_RTCameraRoot_Obj.Get()) {
        engine::GameObject* root = engine::GameObject::Create("RTCameraRoot");
        engine::DontDestroyOnLoad(root);
        m_RTCameraRoot_Obj = root;
    }
    auto* tpl = dynamic_cast<engine::GameObject*>(ResourceModule::LoadPrefabSync(Name));
    if (!tpl) return;
    engine::GameObject* go = engine::Instantiate(tpl, m_RTCameraRoot_Obj->transform());
    if (!go) return;
    go->SetName("RTCamera");
    // The counter has already been raised, so the first camera stands at x = 10 and the second at
    // x = 20.
    go->transform()->SetLocalPosition({float(m_offsetCount * OneOffset), -200.0f, 0.0f});
    RTCameraInfo info;
    info.InstanceID = instID;
    info.RTCameraObj = go;
    info.RTCamera = go->GetComponentInChildren<engine::Camera>(true);
    m_RTCameraObjDic[instID] = info;
}

engine::GameObject* RTCameraCtrl::GetRTCamreaObj(int32_t instID) {
    AddRTCamrea(instID);
    if (const RTCameraInfo* info = Lookup(instID)) return info->RTCameraObj.Get();
    engine::Log::Error(engine::Format("GetRTCamreaObj Error:{0}", instID));
    return nullptr;
}

engine::Camera* RTCameraCtrl::GetRTCamrea(int32_t instID) {
    AddRTCamrea(instID);
    const RTCameraInfo* info = Lookup(instID);
    // The camera component is checked apart from its object, as a prefab may come without one.
    if (info && info->RTCamera.Get()) return info->RTCamera.Get();
    engine::Log::Error(engine::Format("GetRTCamrea Error:{0}", instID));
    return nullptr;
}

void RTCameraCtrl::SetRTCameraTexture(int32_t instID, std::shared_ptr<engine::RenderTexture> texture,
                                      int32_t cullingMask) {
    engine::Camera* cam = GetRTCamrea(instID);
    if (!cam) return;
    cam->SetEnabled(true);
    cam->SetTargetTexture(std::move(texture));
    cam->SetCullingMask(cullingMask);
}

void RTCameraCtrl::HideRTCameraObj(int32_t instID) {
    if (const RTCameraInfo* info = Lookup(instID)) info->RTCameraObj->SetActive(false);
}

void RTCameraCtrl::DeleteRTCameraObj(int32_t instID) {
    // Destroyed before the erase, since info points into the entry.
    if (const RTCameraInfo* info = Lookup(instID)) engine::Destroy(info->RTCameraObj.Get());
    m_RTCameraObjDic.erase(instID);
    // The counter goes back only when no camera is left. With cameras at 10, 20 and 30, deleting
    // the middle one puts the next at 40, not on top of the one at 30.
    if (m_RTCameraObjDic.empty()) m_offsetCount = 0;
}

void RTCameraCtrl::ResetForTests() {
    if (engine::GameObject* root = m_RTCameraRoot_Obj.Get()) engine::DestroyImmediate(root);
    m_RTCameraRoot_Obj = nullptr;
    m_RTCameraObjDic.clear();
    m_offsetCount = 0;
}
