#pragma once
// The battle stage's scene roots.
#include <string>

#include "engine/core/GameObject.h"

namespace KrelGame {

namespace Resource {
class PoolCtrl;
}

class QuorlBattleEngine {
public:
    // "ActorRoot", found or made once and kept across scene loads.
    static engine::GameObject* GetActorRoot();
    // "ParticleSystemRoot", the same way: effects without a follow node live under it.
    static engine::GameObject* GetPSRoot();
    // "SkillRoot", the same way.
    static engine::GameObject* GetSkillRoot();
    // "UIRoot" under the interface canvas object.
    static engine::GameObject* GetUIRoot();
    // "PublicPrefabRoot", the default parent of shared template pools; logs when it sits in a scene that unloads.
    static engine::GameObject* GetPublicPrefabRoot();

    // A pooled effect spawned at `posNode` (the particle root without one), its particle systems started and,
    // unless `releaseTime` is 0, given back to its pool after that many seconds. The pool stays under the parent
    // it got when it was made: `posNode` for a following effect, else the particle root.
    static Resource::PoolCtrl* CreateEffect(const std::string& name, engine::GameObject* posNode, bool follow,
                                            float releaseTime, bool allowPause, engine::GameObject* prefab);
    static Resource::PoolCtrl* PlayEffectOnPosition(const std::string& name, float x, float y, float z,
                                                    float releaseTime);
};

}  // namespace KrelGame
