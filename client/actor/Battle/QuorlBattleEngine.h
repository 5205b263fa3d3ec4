#pragma once
// The battle stage: the persistent scene roots that pooled actors, effects and timelines live under, the battle
// camera and its fixed camera nodes, pooled effects, cut-scene timelines and the pause and stop events every
// running timeline follows. Static state only.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class BattleCamera;
class TouchCamera;

namespace KrelGame {

namespace Resource {
class PoolCtrl;
}
class QuorlActorCtrl;
class QuorlCmtTimeLineCtrl;
enum class CameraAnimMode : int32_t;
enum class PlayTimeLineMode : int32_t;

class QuorlBattleEngine {
public:
    using PauseEvent = std::function<void(bool)>;
    using StopEvent = std::function<void()>;

    static inline engine::Ref<engine::GameObject> m_kRoot;
    // Raised by Pause and StopAllTimeLine over a copy of the subscribers: a timeline leaving while stopping
    // neither skips nor repeats another.
    static inline engine::Event<bool> OnPause;
    static inline engine::Event<> OnStop;
    static inline engine::Ref<engine::GameObject> m_kPublicPrefabRoot;
    static inline std::string PublicPrefabRootName = "PublicPrefabRoot";
    static inline engine::Ref<engine::GameObject> _overrideScene;
    static inline engine::Ref<engine::GameObject> m_kBattleCameraRoot;
    static inline engine::Ref<BattleCamera> m_kBattleCamera;
    static inline engine::Ref<TouchCamera> m_kTouchCamera;
    static inline engine::Ref<engine::GameObject> m_kUIRoot;
    static inline engine::Ref<engine::GameObject> m_kPsRoot;
    static inline engine::Ref<engine::GameObject> m_kSkillRoot;

    // "ActorRoot", found or made once and kept across scene loads.
    static engine::GameObject* GetActorRoot();
    // "ParticleSystemRoot", the same way: effects without a follow node live under it.
    static engine::GameObject* GetPSRoot();
    // "SkillRoot", the same way: timeline pools and the commands' effect pools.
    static engine::GameObject* GetSkillRoot();
    // "UIRoot" under the interface canvas object.
    static engine::GameObject* GetUIRoot();
    // The shared template pools' root; logs at every call while it sits in a scene that unloads.
    static engine::GameObject* GetPublicPrefabRoot();

    // "BattleCamera", or none; fills the camera cache.
    static engine::GameObject* GetBattleCameraRoot();
    static void ActiveTouchCamera(bool bIsActive);
    static void ActiveBattleCamera(bool bIsActive);
    static void CameraLookAtPos(int32_t iPosID, bool bImmediate, bool bIsHuge);
    static void CameraLookAtActor(QuorlActorCtrl* kActor, bool bIsEvolution);

    // A pooled effect spawned at `posNode` (the particle root without one), its particle systems started and,
    // unless `releaseTime` is 0, given back to its pool after that many seconds. The pool stays under the parent
    // it got when it was made: `posNode` for a following effect, else the particle root.
    static Resource::PoolCtrl* CreateEffect(const std::string& name, engine::GameObject* posNode, bool follow,
                                            float releaseTime, bool allowPause, engine::GameObject* prefab);
    static Resource::PoolCtrl* PlayEffectOnPosition(const std::string& name, float x, float y, float z,
                                                    float releaseTime);

    // A started timeline from the template's pool under the skill root, or none.
    static QuorlCmtTimeLineCtrl* PlayTimeLine(const std::string& sName, engine::GameObject* kOwner,
                                              engine::GameObject* kTarget, PlayTimeLineMode ePlayMode,
                                              bool bPlayFromLoopStart, CameraAnimMode eCameraAnimMode);

    static void Pause(bool bIsPause);
    static void StopAllTimeLine();
    // Stops every timeline, then destroys every pool.
    static void Clear();
    // Stops every timeline, then returns every pooled object.
    static void Release();

    static void SetOverrideScene(engine::GameObject* sceneModel);
    static void ResetOverrideScene(engine::GameObject* sceneModel);
    static engine::GameObject* OverrideSceneModel() { return _overrideScene.Get(); }

    // Back to the state at start (tests).
    static void ResetForTests();

private:
    static void FillCameraCache();
};

}  // namespace KrelGame
