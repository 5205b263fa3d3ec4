/*
 * Shares layers between the main camera and a second one by moving bits between their culling
 * masks. CreateSubCamera finds or builds the object, and SetUp then copies the main camera,
 * parents the copy to it and leaves it switched off with an empty mask. ShowSubCamera depends on
 * that set-up and returns at once without the camera it stores. The position and rotation setters
 * act on the main view, through the camera module when one is found.
 */
#include "client/scene/Camera/SubCamera.h"

#include "client/scene/Camera/CameraModule.h"
#include "client/scene/Camera/CameraModuleLookup.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"

SubCamera* SubCamera::CreateSubCamera(const std::string& sSubCamName, const std::vector<std::string>& kLayerNames) {
    engine::GameObject* obj = engine::GameObject::Find(sSubCamName);
    // The set-up leaves the object inactive, where a find by name cannot see
    // it: look among the inactive ones too, or every call would add another.
    if (!obj) {
        for (engine::GameObject* go : engine::GameObject::AllObjects(true)) {
            // The component is required here, so an inactive object that merely has the same name
            // is not taken over.
            if (go->name() == sSubCamName && go->GetComponent<SubCamera>()) {
                obj = go;
                break;
            }
        }
    }
    if (!obj) obj = engine::GameObject::Create(sSubCamName);
    auto* sub = obj->GetComponent<SubCamera>();
    if (!sub) sub = obj->AddComponent<SubCamera>();
    if (!sub) return nullptr;
    // Runs for a reused object too, so a repeated call copies the main camera afresh and hides the
    // sub camera again.
    sub->SetUp(obj, sSubCamName, kLayerNames);
    return sub;
}

CameraModule* SubCamera::Module() {
    // A failed search is not remembered: the next call looks again, so a module that appears later
    // is still found.
    if (!m_kCameraModule) m_kCameraModule = FindCameraModule();
    return m_kCameraModule;
}

engine::Camera* SubCamera::LastMainCamera() {
    if (!m_kLastCamera) {
        CameraModule* module = Module();
        m_kLastCamera = module ? module->GetCamera() : engine::Camera::main();
    }
    return m_kLastCamera.Get();
}

void SubCamera::SetUp(engine::GameObject* obj, const std::string& name, const std::vector<std::string>& layerNames) {
    // An empty list keeps the layers already set, which are the defaults on a new component.
    if (!layerNames.empty()) m_kSubLayerNames = layerNames;
    if (!obj) {
        engine::Log::Error(engine::Format("[CreateSubCamera]no No {0} Camera node", name));
        return;
    }
    m_kSubCameraObj = obj;
    auto* cam = obj->GetComponent<engine::Camera>();
    if (!cam) cam = obj->AddComponent<engine::Camera>();
    m_kSubCamera = cam;
    engine::Camera* main = LastMainCamera();
    if (main) cam->CopyFrom(*main);
    // The mask, clear flags and depth follow the copy so that it cannot overwrite them.
    cam->SetCullingMask(0);
    // Clearing only depth keeps the picture the main camera has already drawn, and the sub
    // camera's layers land on top of it.
    cam->SetClearFlags(engine::CameraClearFlags::Depth);
    // One above the main camera, so this one renders after it: a main depth of -1 gives 0 here.
    cam->SetDepth((main ? main->depth() : 0) + 1);
    if (main) {
        // Without keeping the world pose, and with the local position set to zero, the sub camera
        // sits on the main camera and moves along with it.
        obj->transform()->SetParent(main->transform(), false);
        obj->transform()->SetLocalPosition(engine::Vector3{0, 0, 0});
    }
    obj->SetActive(false);
}

void SubCamera::ShowSubCamera(bool bIsShow) {
    engine::Camera* sub = m_kSubCamera.Get();
    if (!sub) return;
    if (engine::GameObject* obj = m_kSubCameraObj.Get()) obj->SetActive(bIsShow);
    // Starts from an empty mask on both paths: showing adds the listed layers back one by one,
    // hiding leaves it empty.
    sub->SetCullingMask(0);
    engine::Camera* main = engine::Camera::main();
    for (const std::string& layerName : m_kSubLayerNames) {
        const int layer = engine::LayerMask::NameToLayer(layerName);
        if (layer < 0) {
            // Shifting by -1 would name layer 31.
            engine::Log::Warning(engine::Format("[SubCamera]no layer named {0}, skipped", layerName));
            continue;
        }
        // Layer 8 gives bit 256. Showing clears that bit in the main mask and sets it in the sub
        // mask, so the layer is not drawn twice; hiding sets it in the main mask again.
        const int bit = int(1u << (unsigned(layer) % 32));
        if (bIsShow) {
            if (main) main->SetCullingMask(main->cullingMask() & ~bit);
            sub->SetCullingMask(sub->cullingMask() | bit);
        } else if (main) {
            main->SetCullingMask(main->cullingMask() | bit);
        }
    }
}

void SubCamera::SetSubCameraClearFlags(engine::CameraClearFlags kFlag) {
    if (engine::Camera* sub = m_kSubCamera.Get()) sub->SetClearFlags(kFlag);
}

void SubCamera::SetMainCameraPos(engine::Vector3 vPos) {
    if (CameraModule* module = Module()) {
        module->SetPos(vPos);
        // The virtual camera gets the same position as the module, so the two agree.
        if (engine::GameObject* vcam = module->GetVirtualCameraObject()) vcam->transform()->SetPosition(vPos);
        return;
    }
    if (engine::Camera* main = engine::Camera::main()) main->transform()->SetPosition(vPos);
}

void SubCamera::SetMainCameraRot(engine::Vector3 vRot) {
    const engine::Quaternion q = engine::Quaternion::Euler(vRot);
    if (CameraModule* module = Module()) {
        module->SetRot(q);
        // Reads the rotation back from the module instead of using q, so the virtual camera gets
        // what the module actually holds.
        if (engine::GameObject* vcam = module->GetVirtualCameraObject()) vcam->transform()->SetRotation(module->Rot());
        return;
    }
    if (engine::Camera* main = engine::Camera::main()) main->transform()->SetRotation(q);
}
