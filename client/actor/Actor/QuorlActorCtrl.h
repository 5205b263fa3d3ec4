#pragma once
// The actor component on the root of every character model: attachment nodes, animations by type, face emotions,
// hurt and die sequences on its own timers, voices, hiding by height, render layer, bounds and its enrolment as a
// character-shadow caster. A pooled object: the pool owns it between uses.
#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>

#include "client/actor/Actor/AnimType.h"
#include "client/actor/Actor/AnimationCtrl.h"
#include "client/content/resource/Pool/PoolCtrl.h"
#include "client/platform/Audio/AudioConfig.h"
#include "client/scene/Timer/TimerMgr.h"
#include "engine/content/MaterialPropertyBlock.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class AudioSource;
class Renderer;
}  // namespace engine

namespace KrelGame {

class AudioCtrl;

enum class RootType : int32_t {
    ROOT = 0,
    BODY,
    SHADOW,
    SALARM,
    CHEST,
    CAST,
    HEAD,
    SOCKET_001,
    SOCKET_020 = SOCKET_001 + 19,
    NAME_01,
    ROOT_BUFF,
    COLLIDER,
    EYE_01,
    EYE_02,
    MOUTH_01,
};
inline constexpr int32_t kRootTypeCount = 33;
// "ROOT", "SOCKET_007" and so on; the number outside the table.
std::string RootTypeName(int32_t node);

enum class EmotionType : int32_t { EYE_01 = 0, EYE_02 = 1, MOUTH_01 = 2 };

class QuorlActorCtrl : public Resource::PoolCtrl {
public:
    using Resource::PoolCtrl::Initialize;
    using Resource::PoolCtrl::Release;

    QuorlActorCtrl();

    void Initialize(int32_t formationId, int32_t forceId);
    void Release() override;
    bool OnUpdate(float dt) override;
    void LateUpdate() override;

    // Puts the object and its descendants on the named layer; an unknown name changes nothing.
    void SetActorLayer(const std::string& layer);

    engine::GameObject* GetRoot(int32_t node);
    engine::Vector3 GetNodePosition(int32_t node);
    engine::Vector3 ActorPosition() const;
    void SetActorPosition(engine::Vector3 position);
    void Show(bool show);
    bool IsShow() const { return m_bIsShow; }

    void PlayAnim(int32_t type);
    void PlayAnim(int32_t type, float fade);
    void StopAnim();
    void StopAnim(int32_t type);
    void PauseAnime(bool pause);
    void Pause(bool pause);
    bool IsPaused() const { return m_bIsPause; }
    void Sample(int32_t type, float time);
    bool IsPlayingAnim(int32_t type);
    bool IsPlayingAnyAnim();
    void PlaySpeIdle();

    void DoEmotion(int32_t type, engine::Vector2 index);
    void Hurt();
    void Die(const std::string& effectName);
    Resource::PoolCtrl* PlayEffect(const std::string& effectName, int32_t node, bool follow, float releaseTime);

    engine::AudioSource* PlayVoice(int32_t voice);
    engine::AudioSource* PlayVoice(int32_t voice, engine::Vector3 position, bool loop,
                                   const AudioConfig::VolumeCtrl* ctrl);
    engine::AudioSource* RandomPlayVoice(int32_t first, int32_t second);
    engine::AudioSource* RandomPlayVoice(int32_t first, int32_t second, engine::Vector3 position, bool loop,
                                         const AudioConfig::VolumeCtrl* ctrl);

    engine::Bounds GetBounds() const;

    engine::Vector3 BornPosition() const { return m_kBornPos; }
    AudioCtrl* GetAudioCtrl() const;
    GameBase::TimerMgr& TimerMgr() { return m_kTimerMgr; }
    GameBase::TimerMgr& DeathTimerMgr() { return m_kDeathTimerMgr; }

    std::array<std::string, kRootTypeCount> m_sRootNames;
    std::shared_ptr<AnimationCtrl> m_kAnimCtrl;
    int32_t ForceID = 0;
    int32_t FormationID = 0;
    engine::Vector2 EyeRowCol{1, 1};
    engine::Vector2 MouthRowCol{1, 1};

private:
    void EnsureAnimCtrl();
    void FadeOut(float length);

    // Looked-up nodes; a failed look-up is kept too (the bit is set, the reference empty).
    std::array<engine::Ref<engine::GameObject>, kRootTypeCount> m_kRoots;
    std::bitset<kRootTypeCount> m_kRootLooked;
    engine::Ref<engine::GameObject> m_kBody;
    GameBase::TimerMgr m_kDeathTimerMgr;
    GameBase::TimerMgr m_kTimerMgr;
    engine::Vector3 m_kBornPos;
    bool m_bIsShow = true;
    bool m_bIsPause = false;
    bool m_bIsPauseAnima = false;
    engine::Ref<engine::Renderer> m_EyeRenderer1;
    engine::Ref<engine::Renderer> m_EyeRenderer2;
    engine::Ref<engine::Renderer> m_MouthRenderer;
    engine::MaterialPropertyBlock m_kMatPropBlock;
    GameBase::TimerMgr::TimerPtr m_kHurtTimer;
    engine::Ref<AudioCtrl> m_kAudioCtrl;
};

}  // namespace KrelGame
