#pragma once
// Plays a character's clips by animation type: finds them by the model's naming rule and applies each type's wrap
// mode, layer, cross-fade, rewind and speed rules on the model's one legacy animation component.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "client/actor/Actor/AnimType.h"
#include "engine/animation/Animation.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace KrelGame {

class QuorlActorCtrl;

class AnimationCtrl {
public:
    explicit AnimationCtrl(QuorlActorCtrl* actor);

    void SetAnimNames();
    void SetAnimName(int32_t type, const std::string& periodTag = std::string());

    int32_t CallAnim(int32_t type);
    int32_t CallAnim(int32_t type, float fade, engine::WrapMode wrap);
    int32_t CallAnim(int32_t type, float fade, engine::WrapMode wrap, float speed);
    void CallAnimWithTime(int32_t type, float fade, engine::WrapMode wrap, int32_t layer, float speed,
                          float normalizedTime);
    void PlayGetHeroAnim();
    void PlaySpeIdle();

    void Stop();
    void Stop(int32_t type);
    bool SetAnimSpeed(int32_t type, float speed);
    void Sample(engine::GameObject* target, int32_t type, float time);
    void Pause(bool pause);

    float GetAnimLength(int32_t type);
    float GetRemainLength(int32_t type);
    bool IsPlayingAnim(int32_t type);
    bool IsPlaying() const;

    // The candidates of a type (NONE reads the idle list); empty outside the table.
    const std::vector<std::string>& Names(int32_t type) const;
    const std::string& ActorName() const { return m_sActorName; }
    // The clip last started.
    std::string CurAnimName() const;
    bool IsPause() const { return m_bPause; }
    engine::Animation* Component() const { return m_kAnimation.Get(); }

    static const std::array<const char*, kAnimSuffixCount>& Suffixes();

    float fFadeTime = 0.12f;
    const std::array<const char*, kAnimSuffixCount>& m_vNames;

private:
    // The first candidate, logging when a type has several (lengths and queries cannot pick).
    const std::string* FirstName(int32_t type);
    std::string IdleFallback() const { return "Ani_" + m_sActorName + "_Idle_01"; }

    // A play reads the component, the type's name and notes what it started: kept together, and the current
    // clip noted as its place in the lists (its name is made only when asked for, or before its list changes).
    engine::Ref<engine::Animation> m_kAnimation;
    int32_t curList_ = -1;
    int32_t curIndex_ = 0;
    std::string m_sCurAnimName;
    // Each type's only candidate, inline (the naming rule gives one), beside the lists themselves.
    std::array<std::string, kAnimSuffixCount> single_;
    std::array<std::vector<std::string>, kAnimSuffixCount> AnimNames;
    engine::Ref<QuorlActorCtrl> m_kActorCtrl;
    std::string m_sActorName;
    std::map<std::string, float> m_hPauseMap;
    bool m_bPause = false;
};

}  // namespace KrelGame
