#pragma once
// The base of every cut-scene command: a component on a child of a timeline template with its time window in
// seconds, the actors of the current run and the helpers commands share (effect pools, pausing effects).
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace KrelGame {

class QuorlActorCtrl;
class QuorlCmtTimeLineCtrl;

namespace Resource {
class GameObjectPool;
}

class QuorlCmtBase : public engine::Behaviour {
public:
    // Prepares the command for a new run; overrides call this first.
    virtual void Init(QuorlCmtTimeLineCtrl* kTimeLineCtrl);
    // Commands with effect templates make their pools here.
    virtual void PreloadSync() {}
    // The effect template the command needs, if any.
    virtual std::optional<std::string> GetPrefabName() { return std::nullopt; }
    virtual void Play() { m_bIsStart = true; }
    virtual void Stop(bool bForceStop) { m_bIsStart = false; }
    virtual void Show(bool bIsShow) {}
    virtual void OnPause(bool bIsPause) { m_bIsPause = bIsPause; }

    bool IsPlaying() const { return m_bIsStart; }
    bool IsPause() const { return m_bIsPause; }

    // A pool of this command instance's own for `sPrefabName`, under the skill root (any non-zero root type) or the
    // actor root (0).
    Resource::GameObjectPool* CreatePoolByPrefab(const std::string& sPrefabName, int32_t kRootType,
                                                 engine::GameObject* kGo);
    // Destroys a pool made by CreatePoolByPrefab; null does nothing.
    static void ClearPrefabPool(Resource::GameObjectPool* pool);
    // Holds (or lets go) the animations, particle systems and trails of an effect and its active children.
    void PasuseEffect(engine::GameObject* EffectObj, bool bIsPause);

    float Start = 0;
    float End = 1;

private:
    friend class QuorlCmtTimeLineCtrl;
    // The frames of Start and End, kept with the time and rate they came from: a frame reads them again only when
    // either changed.
    struct FrameMemo {
        float seconds = std::numeric_limits<float>::quiet_NaN();
        float rate = 0;
        int32_t frame = 0;
    };
    FrameMemo startMemo_;
    FrameMemo endMemo_;

public:
    engine::Ref<QuorlActorCtrl> m_kActor;
    engine::Ref<QuorlActorCtrl> m_kTarget;
    engine::Ref<QuorlCmtTimeLineCtrl> m_kTimeLineCtrl;
    bool m_bIsStart = false;
    bool m_bIsPause = false;
    std::unordered_map<int32_t, float> m_kPauseTrailMap;
    bool m_bIsSelect = false;
};

}  // namespace KrelGame
