/*
 * Gives a pooled object back through its release function, at once or when a countdown run by
 * Update reaches zero; Initialize must come before each Release, which otherwise stops with an
 * error.
 */
#include "client/content/resource/Pool/PoolCtrl.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace KrelGame::Resource {

void PoolCtrl::Initialize(bool allowPause) {
    m_fReleaseTime = 0;
    m_bInitialized = true;
    AllowPause = allowPause;
}

void PoolCtrl::Release() {
    m_fReleaseTime = 0;
    if (!m_bInitialized) {
        engine::Log::Error("Release error!" + gameObject()->name());
        return;
    }
    // Cleared before the function runs, so a second Release from inside it is refused instead of
    // returning the object twice.
    m_bInitialized = false;
    if (m_kReleaseFunc) {
        // The function may hand the object to someone else; keep our copy alive while it runs.
        ReleaseFunc func = m_kReleaseFunc;
        func(gameObject());
    } else {
        engine::Log::Error("m_kReleaseFunc == null");
    }
}

void PoolCtrl::Release(float delay) {
    m_fReleaseTime = delay;
    if (delay == 0) Release();
}

bool PoolCtrl::OnUpdate(float dt) {
    if (m_fReleaseTime > 0) {
        m_fReleaseTime -= dt;
        if (m_fReleaseTime <= 0) {
            m_fReleaseTime = 0;
            // Position and scale are reset on this delayed path; a direct Release leaves them as
            // they are.
            engine::Transform* t = transform();
            t->SetPosition(engine::Vector3::zero);
            t->SetLocalPosition(engine::Vector3::zero);
            t->SetLocalScale(engine::Vector3::one);
            Release();
        }
    }
    return true;
}

void PoolCtrl::Update() { OnUpdate(engine::Time::deltaTime()); }

}  // namespace KrelGame::Resource
