/*
 * Places a holder object at once and fills it later: the creation calls set its parent, pose and
 * scale and start a load, and OnModelLoaded stores the actor that arrives. From then on the holder
 * leads; the setters move it, and FollowHolder copies its pose to the model, either at once or in
 * Update. A doll of type UIShowRt also gets a temporary texture, which Update binds to a camera
 * and to the image given to SetImageRT. Release cancels a pending load or hands the model back,
 * then destroys the holder, so a pointer to the doll must not be used after it.
 */
#include "client/actor/Model/DollControl.h"

#include <cmath>

#include "client/actor/Actor/QuorlActorCtrl.h"
#include "client/actor/Model/RTCameraCtrl.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "client/content/resource/Pool/ResourceModuleHelper.h"
#include "client/script/Utility/Util.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/ui/Graphic.h"

namespace {
using KrelGame::QuorlActorCtrl;
using KrelGame::Resource::ResourceModule;
using KrelGame::Resource::ResourceModuleHelper;

constexpr float kDeg2Rad = 3.14159265358979f / 180.0f;

// Layers the project names at start; an unnamed one leaves the object where it is.
void PutOnLayer(engine::GameObject* go, const char* name) {
    const int layer = engine::LayerMask::NameToLayer(name);
    if (go && layer >= 0) Tovrel::Util::SetLayer(go, layer);
}
}  // namespace

// The table is indexed by the value of DollTypeEnum, so 9 gives "UIShowRt", while -1 and 11 give
// an empty string. A new type needs its name here in the same position and a higher
// kDollTypeCount, or the range test no longer matches the table.
const char* DollTypeName(int32_t type) {
    static const char* const kNames[] = {"None",        "Player",      "Pet",    "Monster",  "Treasure", "ExploreArea",
                                         "OtherPlayer", "OtherTarget", "UIShow", "UIShowRt", "Npc"};
    return type >= 0 && type < kDollTypeCount ? kNames[type] : "";
}

void DollControl::EnsureNoAlphaMaterial() {
    if (m_MatNoAlpha) return;
    auto* m = ResourceModule::LoadFromLocalRes<engine::Material>("Material/UI_NoAlpha");
    // The loader hands out a raw pointer; locking its weak pointer joins the existing ownership
    // instead of starting a second one. It yields null if no shared owner exists, which the next
    // test reports.
    if (m) m_MatNoAlpha = std::static_pointer_cast<engine::Material>(m->weak_from_this().lock());
    if (!m_MatNoAlpha) engine::Log::Error("[DollControl]!!!m_MatNoAlpha Error: m_MatNoAlpha not find!!!");
}

DollControl* DollControl::CreateDollAsync(const std::string& sModelName, int32_t iModelScale,
                                          const std::string& sDollNodeName, engine::Transform* root,
                                          DollTypeEnum eDollType, bool bIsAddNav, bool bIsUIShow, bool bIsAddCollider,
                                          engine::Vector3 vPos, engine::Vector3 vRot, Callback callback,
                                          bool bIsRTMode, int32_t width, int32_t height) {
    return CreateDollAsyncOn(engine::GameObject::Create(sDollNodeName), sModelName, iModelScale, root, eDollType,
                             bIsAddNav, bIsUIShow, bIsAddCollider, vPos, vRot, std::move(callback), bIsRTMode, width,
                             height);
}

// Returns before the model exists; the callback tells when the load is over. The holder must be
// parented and placed before CreateOneDollAsync, because the load request reads its position and
// yaw.
DollControl* DollControl::CreateDollAsyncOn(engine::GameObject* holder, const std::string& sModelName,
                                            int32_t iModelScale, engine::Transform* root, DollTypeEnum eDollType,
                                            bool bIsAddNav, bool bIsUIShow, bool bIsAddCollider, engine::Vector3 vPos,
                                            engine::Vector3 vRot, Callback callback, bool bIsRTMode, int32_t width,
                                            int32_t height) {
    EnsureNoAlphaMaterial();
    DollControl* doll = holder->GetComponent<DollControl>();
    if (!doll) doll = holder->AddComponent<DollControl>();
    // The camera is keyed by the doll's instance id, so the component has to exist first. Without
    // a given root the doll hangs under its own camera object. The size is stored now because
    // OnModelLoaded builds the texture from it.
    if (bIsRTMode) {
        engine::GameObject* camObj = RTCameraCtrl::GetRTCamreaObj(doll->GetInstanceID());
        if (!root && camObj) root = camObj->transform();
        doll->SetRTWidthAndHeight(width, height);
    }
    engine::Transform* t = holder->transform();
    t->SetParent(root, false);
    t->SetLocalPosition(vPos);
    t->SetLocalEulerAngles(vRot);
    // The scale is a percentage: 150 gives 1.5 on each axis.
    const float s = float(iModelScale) / 100.0f;
    t->SetLocalScale({s, s, s});
    doll->CreateOneDollAsync(sModelName, iModelScale, eDollType, bIsAddNav, bIsUIShow, bIsAddCollider,
                             std::move(callback));
    return doll;
}

void DollControl::CreateOneDollAsync(const std::string& sModelName, int32_t iModelScale, DollTypeEnum eDollType,
                                     bool bIsAddNav, bool bIsUIShow, bool bIsAddCollider, Callback callback) {
    // These fields are the input of ReCreateDollAsync and OnModelLoaded, so they are set before
    // the load starts.
    ModelName = sModelName;
    DollType = eDollType;
    ModelScale = iModelScale;
    IsUIShow = bIsUIShow;
    if (eDollType == DollTypeEnum::UIShowRt) PutOnLayer(gameObject(), "UIRT");
    else if (bIsUIShow) PutOnLayer(gameObject(), "UI");
    if (bIsAddNav) {
        auto* agent = GetComponent<engine::NavMeshAgent>();
        if (!agent) agent = gameObject()->AddComponent<engine::NavMeshAgent>();
        agent->SetRadius(0.1f);
        agent->SetObstacleAvoidanceType(engine::ObstacleAvoidanceType::NoObstacleAvoidance);
        m_NavAgent = agent;
        // The collider is added only together with a navigation agent. Its centre at 0.85 is half
        // the height of 1.7, so the capsule stands on the holder's origin.
        if (bIsAddCollider) {
            auto* capsule = gameObject()->AddComponent<engine::CapsuleCollider>();
            capsule->SetRadius(0.5f);
            capsule->SetHeight(1.7f);
            capsule->SetCenter({0, 0.85f, 0});
        }
    }
    ReCreateDollAsync(std::move(callback));
}

void DollControl::ReCreateDollAsync(Callback action) {
    // Nothing is loaded without a name or a type, and the action is not called in that case.
    if (ModelName.empty() || DollType == DollTypeEnum::None) return;
    engine::Transform* t = transform();
    const engine::Vector3 pos = t->position();
    // The load takes the facing as a direction on the ground, sine for x and cosine for z: a yaw
    // of 90 degrees gives about (1, 0), a yaw of 0 gives (0, 1).
    const float yaw = t->localEulerAngles().y * kDeg2Rad;
    engine::Ref<DollControl> self(this);
    // The id is kept so that Release can cancel the callback while the load is pending; 0 means
    // that none is.
    m_LoadPrefabAsyncAndCreateActorCtrl_id = ResourceModuleHelper::LoadPrefabAsyncAndCreateActorCtrl(
        1, 1, pos.x, pos.y, pos.z, std::sin(yaw), std::cos(yaw), ModelName, ModelScale,
        [self, action = std::move(action)](QuorlActorCtrl* actor) {
            if (DollControl* me = self.Get()) me->OnModelLoaded(actor, action);
            // A holder gone before the model came: the actor goes back to its pool.
            else if (actor) actor->Release();
        },
        "Character");
}

void DollControl::OnModelLoaded(QuorlActorCtrl* actor, const Callback& callback) {
    m_ActorCtrl = actor;
    m_ModelObj = actor ? actor->gameObject() : nullptr;
    // Cleared before the delete test below, so that Release does not try to cancel a load that has
    // just finished.
    m_LoadPrefabAsyncAndCreateActorCtrl_id = 0;
    // A delete asked for during the load is carried out here, once there is an actor to hand back;
    // the callback is then not called.
    if (m_needDelete) {
        m_needDelete = false;
        Release();
        return;
    }
    if (engine::GameObject* model = m_ModelObj.Get()) {
        // The render-texture type is tested first, so such a doll goes to "UIRT" even when
        // IsUIShow is set. SetLayerID also derives the culling mask that Update passes to the
        // camera.
        if (DollType == DollTypeEnum::UIShowRt) {
            SetLayerID("UIRT");
            engine::RenderTextureDescriptor d(m_RT_width, m_RT_height, RTCameraCtrl::texture_format,
                                              RTCameraCtrl::texture_depth);
            d.msaaSamples = RTCameraCtrl::antiAliasing;
            m_texRT = engine::RenderTexture::GetTemporary(d);
            if (engine::GameObject* cam = RTCameraCtrl::GetRTCamreaObj(GetInstanceID())) cam->SetActive(true);
        } else if (IsUIShow) {
            SetLayerID("UI");
        }
        (void)model;
    }
    // Also when the model failed: the caller learns the load is over.
    if (callback) callback(this);
}

QuorlActorCtrl* DollControl::ActorCtrl() {
    if (QuorlActorCtrl* a = m_ActorCtrl.Get()) return a;
    engine::GameObject* model = m_ModelObj.Get();
    // Silent, since having no model is normal while the load is running.
    if (!model) return nullptr;
    QuorlActorCtrl* a = model->GetComponent<QuorlActorCtrl>();
    if (!a) {
        engine::Log::Error("[DollControl]Can't find Component 'QuorlActorCtrl'");
        return nullptr;
    }
    m_ActorCtrl = a;
    return a;
}

void DollControl::SetLayerID(int32_t iLayerID) {
    // Also stops a layer name that was not found and came in as a negative index; the old layer
    // and mask then stay.
    if (iLayerID < 0 || iLayerID >= engine::LayerMask::kLayerCount) return;
    m_iLayerID = iLayerID;
    m_RTCamCullingMask = engine::LayerMask::GetMask(engine::LayerMask::LayerToName(iLayerID));
    Tovrel::Util::SetLayer(m_ModelObj.Get(), iLayerID);
}

void DollControl::SetLayerID(const std::string& sLayerName) { SetLayerID(engine::LayerMask::NameToLayer(sLayerName)); }

void DollControl::SetRTWidthAndHeight(int32_t width, int32_t heigth) {
    m_RT_width = width;
    m_RT_height = heigth;
}

void DollControl::SetImageRT(engine::RawImage* rawImage, bool bNeedMask) {
    m_MatNoAlpha_NeedMask = bNeedMask;
    if (!rawImage) return;
    m_imageRT = rawImage;
    // Hidden until Update has a texture for it, so no empty image shows during the load.
    rawImage->gameObject()->SetActive(false);
}

// Moves the holder alone; the model catches up at the next Update that follows it.
void DollControl::SetPosOffset(engine::Vector3 offset) { transform()->SetPosition(transform()->position() + offset); }

void DollControl::FollowHolder() {
    engine::GameObject* model = m_ModelObj.Get();
    if (!model) return;
    engine::Transform* m = model->transform();
    engine::Transform* h = transform();
    m->SetLocalPosition({0, 0, 0});
    m->SetPosition(h->position());
    m->SetLocalRotation(h->localRotation());
    m->SetLocalScale(h->localScale());
}

// The model is moved at once, even under custom control, because that flag holds back only the
// copying in Update. The agent is warped too, so that it continues from the new place.
void DollControl::SetPosRotScale(engine::Vector3 pos, engine::Quaternion rot, engine::Vector3 scale) {
    engine::Transform* h = transform();
    h->SetPosition(pos);
    h->SetLocalRotation(rot);
    h->SetLocalScale(scale);
    FollowHolder();
    if (engine::NavMeshAgent* a = m_NavAgent.Get()) a->Warp(pos);
}

void DollControl::SetRot(engine::Vector3 euler) {
    transform()->SetLocalEulerAngles(euler);
    FollowHolder();
}

void DollControl::SetPosRot(engine::Vector3 pos, engine::Quaternion rot, bool disableNavAgent) {
    engine::NavMeshAgent* a = m_NavAgent.Get();
    // Switched off before the move, so the agent has no say in the new position. It stays off
    // until a later call passes false, which enables it and warps it to the position given.
    if (a && disableNavAgent) a->SetEnabled(false);
    transform()->SetPosition(pos);
    transform()->SetLocalRotation(rot);
    FollowHolder();
    if ((a = m_NavAgent.Get()) && !disableNavAgent) {
        a->SetEnabled(true);
        a->Warp(pos);
    }
}

void DollControl::SetModelActive(bool bActive) {
    if (engine::GameObject* m = m_ModelObj.Get()) m->SetActive(bActive);
}

void DollControl::SetCustomCtrlModel(bool bIsCustom, bool bIsSetDollPos) {
    IsCustomCtrlModel = bIsCustom;
    if (!bIsSetDollPos) return;
    engine::GameObject* model = m_ModelObj.Get();
    if (!model) return;
    engine::Transform* m = model->transform();
    engine::Transform* h = transform();
    // When custom control ends, the holder jumps to where the model was left; otherwise the next
    // Update would pull the model back to the old place. When it begins, the model starts from the
    // holder instead.
    if (!bIsCustom) {
        h->SetPositionAndRotation(m->position(), m->rotation());
        if (engine::NavMeshAgent* a = m_NavAgent.Get()) a->Warp(m->position());
    } else {
        m->SetPositionAndRotation(h->position(), h->rotation());
    }
}

void DollControl::SetBornPos(engine::Vector3 pos, float fInitYAngle) {
    transform()->SetPosition(pos);
    transform()->SetRotation(engine::Quaternion::Euler({0, fInitYAngle, 0}));
    engine::NavMeshAgent* a = m_NavAgent.Get();
    if (!a) return;
    engine::NavMeshHit hit;
    // The holder already stands at the raw position; the agent is warped to a point on the
    // navigation mesh found within 500 units. If there is none, it is not warped.
    if (engine::NavMesh::SamplePosition(pos, hit, 500.0f, 1)) a->Warp(hit.position);
}

// Needs ModelName to be still set, since the resource is given back by that name. Without a live
// actor it does nothing, and the holder stays in either case.
void DollControl::DeleteModel() {
    QuorlActorCtrl* actor = m_ActorCtrl.Get();
    if (!actor) return;
    m_ModelObj = nullptr;
    actor->Release();
    ResourceModule::ReleaseResource(ModelName, false);
    m_ActorCtrl = nullptr;
}

// The order matters: first the pending load, then the model's own state, then the camera and
// texture, and last the holder that carries this component.
void DollControl::Release() {
    if (m_LoadPrefabAsyncAndCreateActorCtrl_id != 0) {
        ResourceModule::CloseCallBack(m_LoadPrefabAsyncAndCreateActorCtrl_id);
        m_LoadPrefabAsyncAndCreateActorCtrl_id = 0;
    }
    if (engine::GameObject* model = m_ModelObj.Get()) {
        const int shadowCaster = engine::LayerMask::NameToLayer("ShadowCaster");
        // The actor is pooled, so what a display doll may have changed is put back for the next
        // user: the shadow is shown again, the layer returns to "Character", and below the box
        // collider is enabled.
        if (IsUIShow || (shadowCaster >= 0 && model->layer() == shadowCaster) || DollType == DollTypeEnum::UIShowRt) {
            if (engine::Transform* shadow = model->transform()->Find("Shadow"))
                if (!shadow->gameObject()->activeSelf()) shadow->gameObject()->SetActive(true);
            PutOnLayer(model, "Character");
        }
        if (auto* box = model->GetComponentInChildren<engine::BoxCollider>(true))
            if (!box->enabled()) box->SetEnabled(true);
    }
    if (DollType == DollTypeEnum::UIShowRt) {
        // The camera and the image both let go of the texture around its release, so neither keeps
        // drawing with a temporary texture that may be handed to someone else.
        if (engine::Camera* cam = RTCameraCtrl::GetRTCamrea(GetInstanceID())) cam->SetTargetTexture(nullptr);
        RTCameraCtrl::DeleteRTCameraObj(GetInstanceID());
        if (m_texRT) engine::RenderTexture::ReleaseTemporary(m_texRT);
        m_texRT = nullptr;
        if (engine::RawImage* img = m_imageRT.Get()) img->SetTexture(nullptr);
    }
    if (m_ActorCtrl.Get()) {
        // DeleteModel comes before the name is cleared because it reads it.
        DeleteModel();
        ModelName.clear();
        DollType = DollTypeEnum::None;
    } else {
        // Still loading or never came: the load is cancelled above, so its resource use is given back later and
        // the holder cannot wait for a completion that will not come.
        if (!ModelName.empty()) m_needReleaseResourceName.push_back(ModelName);
        ModelName.clear();
        DollType = DollTypeEnum::None;
    }
    // Set before the holder is destroyed, because that brings OnDestroy, which must not run
    // Release a second time.
    released_ = true;
    // At once: an owner that forgets the doll after this must not find its holder under the parent.
    if (!inDestroy_ && !gameObject()->destroying()) engine::DestroyImmediate(gameObject());
}

void DollControl::ReDoReleaseResource() {
    std::vector<std::string> names;
    // Swapping empties the shared list first, so a name added while these are released waits for
    // the next call instead of disturbing the loop.
    names.swap(m_needReleaseResourceName);
    for (const std::string& n : names) ResourceModule::ReleaseResource(n, false);
}

void DollControl::Update() {
    if (IsUpdate && !IsCustomCtrlModel && m_ModelObj.Get()) FollowHolder();
    engine::RawImage* img = m_imageRT.Get();
    if (!img || !m_texRT) return;
    // Runs while the image has no texture, which is the case on the first frame after the load;
    // later frames skip it.
    if (!img->texture()) {
        img->gameObject()->SetActive(true);
        img->SetTexture(m_texRT);
        if (m_MatNoAlpha) {
            img->SetMaterial(m_MatNoAlpha);
            m_MatNoAlpha->SetFloat("_EnableMask", m_MatNoAlpha_NeedMask ? 1.0f : 0.0f);
        }
    }
    // Repeated every frame, so a camera that was lost and made again gets its target and mask
    // back.
    RTCameraCtrl::SetRTCameraTexture(GetInstanceID(), m_texRT, m_RTCamCullingMask);
}

void DollControl::OnDestroy() {
    if (!enabled() || released_) return;
    // The engine is already destroying the holder, so this tells Release to clean up without
    // destroying it again.
    inDestroy_ = true;
    Release();
}

void DollControl::ResetForTests() {
    m_MatNoAlpha = nullptr;
    m_needReleaseResourceName.clear();
}
