#pragma once
// A display doll: a holder placed at once that stands for one character model, loaded asynchronously as a pooled
// actor that follows the holder every frame. Render-texture dolls draw through a camera of their own.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/actor/Model/DollTypeEnum.h"
#include "engine/content/Material.h"
#include "engine/content/RenderTexture.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class NavMeshAgent;
class RawImage;
}  // namespace engine
namespace KrelGame {
class QuorlActorCtrl;
}

class DollControl : public engine::Behaviour {
public:
    using Callback = std::function<void(DollControl*)>;

    std::string ModelName;
    DollTypeEnum DollType = DollTypeEnum::None;
    bool IsUpdate = true;
    int32_t ModelScale = 100;
    int32_t HPOffsetY = 100;
    engine::Ref<KrelGame::QuorlActorCtrl> m_ActorCtrl;
    bool IsUIShow = false;
    bool m_needDelete = false;
    engine::Ref<engine::GameObject> m_ModelObj;
    engine::Ref<engine::NavMeshAgent> m_NavAgent;
    bool m_MatNoAlpha_NeedMask = true;
    std::shared_ptr<engine::RenderTexture> m_texRT;
    int32_t m_iLayerID = 0;
    int32_t m_RTCamCullingMask = 0;
    int32_t m_RT_width = 500;
    int32_t m_RT_height = 500;
    engine::Ref<engine::RawImage> m_imageRT;
    int32_t m_LoadPrefabAsyncAndCreateActorCtrl_id = 0;
    bool IsCustomCtrlModel = false;

    static inline std::shared_ptr<engine::Material> m_MatNoAlpha;
    static inline std::vector<std::string> m_needReleaseResourceName;

    static DollControl* CreateDollAsync(const std::string& sModelName, int32_t iModelScale,
                                        const std::string& sDollNodeName, engine::Transform* root,
                                        DollTypeEnum eDollType, bool bIsAddNav, bool bIsUIShow, bool bIsAddCollider,
                                        engine::Vector3 vPos, engine::Vector3 vRot, Callback callback, bool bIsRTMode,
                                        int32_t width, int32_t height);
    // The same on a holder made by the caller (an interface doll needs a rectangle transform from the start).
    static DollControl* CreateDollAsyncOn(engine::GameObject* holder, const std::string& sModelName,
                                          int32_t iModelScale, engine::Transform* root, DollTypeEnum eDollType,
                                          bool bIsAddNav, bool bIsUIShow, bool bIsAddCollider, engine::Vector3 vPos,
                                          engine::Vector3 vRot, Callback callback, bool bIsRTMode, int32_t width,
                                          int32_t height);
    void CreateOneDollAsync(const std::string& sModelName, int32_t iModelScale, DollTypeEnum eDollType,
                            bool bIsAddNav, bool bIsUIShow, bool bIsAddCollider, Callback callback);
    void ReCreateDollAsync(Callback action);

    // Looked up on the model and cached; logs when the model has none.
    KrelGame::QuorlActorCtrl* ActorCtrl();
    engine::GameObject* ModelObj() const { return m_ModelObj.Get(); }
    engine::NavMeshAgent* NavAgent() const { return m_NavAgent.Get(); }
    engine::RenderTexture* TextureRTObj() const { return m_texRT.get(); }

    void SetLayerID(int32_t iLayerID);
    void SetLayerID(const std::string& sLayerName);
    void SetRTWidthAndHeight(int32_t width, int32_t heigth);
    void SetImageRT(engine::RawImage* rawImage, bool bNeedMask);
    void SetPosOffset(engine::Vector3 offset);
    void SetPosRotScale(engine::Vector3 pos, engine::Quaternion rot, engine::Vector3 scale);
    void SetRot(engine::Vector3 euler);
    void SetPosRot(engine::Vector3 pos, engine::Quaternion rot, bool disableNavAgent);
    void SetModelActive(bool bActive);
    void SetCustomCtrlModel(bool bIsCustom, bool bIsSetDollPos);
    void SetBornPos(engine::Vector3 pos, float fInitYAngle);
    void DeleteModel();
    void Release();
    static void ReDoReleaseResource();

    void Update() override;
    void OnDestroy() override;

    static void ResetForTests();

private:
    void OnModelLoaded(KrelGame::QuorlActorCtrl* actor, const Callback& callback);
    void FollowHolder();
    // Loads the no-alpha material once; a missing one is looked for again by the next doll.
    static void EnsureNoAlphaMaterial();

    bool released_ = false;
    bool inDestroy_ = false;
};
