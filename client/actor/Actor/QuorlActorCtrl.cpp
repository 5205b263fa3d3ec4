#include "client/actor/Actor/QuorlActorCtrl.h"

#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace KrelGame {

void QuorlActorCtrl::SetActorLayer(const std::string& layer) {
    const int id = engine::LayerMask::NameToLayer(layer);
    if (id < 0) {
        engine::Log::Error(gameObject()->name() + "设置层级不正确，层级名称:" + layer + "不存在");
        return;
    }
    for (engine::GameObject* go : gameObject()->Subtree(true)) go->SetLayer(id);
}

void QuorlActorCtrl::Initialize(int32_t formationId, int32_t forceId) {
    Resource::PoolCtrl::Initialize(false);
    formationId_ = formationId;
    forceId_ = forceId;
    // Animation, voice and body parts come with the character code.
    birthPosition_ = transform()->position();
}

void QuorlActorCtrl::Release() { Resource::PoolCtrl::Release(); }

bool QuorlActorCtrl::OnUpdate(float dt) { return Resource::PoolCtrl::OnUpdate(dt); }

}  // namespace KrelGame
