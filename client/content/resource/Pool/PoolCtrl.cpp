#include "client/content/resource/Pool/PoolCtrl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace KrelGame::Resource {

void PoolCtrl::Initialize(bool canPause) {
    releaseTime_ = -1;
    initialized_ = true;
    canPause_ = canPause;
}

void PoolCtrl::Release() {
    releaseTime_ = -1;
    if (!initialized_) {
        engine::Log::Error("Release error!" + gameObject()->name());
        return;
    }
    initialized_ = false;
    if (!m_kReleaseFunc) {
        engine::Log::Error("m_kReleaseFunc == null");
        return;
    }
    m_kReleaseFunc(gameObject());
}

}  // namespace KrelGame::Resource
