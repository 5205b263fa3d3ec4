/*
 * OnEnable schedules ActiveSelf and hides the object at once; a flag keeps the reappearance from
 * starting another wait.
 */
#include "client/scene/Delay.h"

#include "engine/core/GameObject.h"

void Delay::OnEnable() {
    if (m_bIsActiveBySelf) return;
    // Every switch-on starts the wait again.
    CancelInvoke();
    Invoke("ActiveSelf", delayTime, [this] { ActiveSelf(); });
    gameObject()->SetActive(false);
}

void Delay::ActiveSelf() {
    m_bIsActiveBySelf = true;
    gameObject()->SetActive(true);
    m_bIsActiveBySelf = false;
}
