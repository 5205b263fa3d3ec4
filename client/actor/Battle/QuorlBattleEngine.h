#pragma once
// The battle stage's scene roots.
#include "engine/core/GameObject.h"

namespace KrelGame {

class QuorlBattleEngine {
public:
    // "ActorRoot", found or made once and kept across scene loads.
    static engine::GameObject* GetActorRoot();
    // "SkillRoot", the same way.
    static engine::GameObject* GetSkillRoot();
    // "UIRoot" under the interface canvas object.
    static engine::GameObject* GetUIRoot();
    // "PublicPrefabRoot", the default parent of shared template pools; logs when it sits in a scene that unloads.
    static engine::GameObject* GetPublicPrefabRoot();
};

}  // namespace KrelGame
