#include "client/scene/Timer/Timer.h"

namespace GameBase {

namespace {
// Slack for float accumulation: a timer due "now" must not miss its tick.
constexpr float kEpsilon = 0.0001f;
constexpr double kTriggerEpsilon = 0.00001;
}  // namespace

void Timer::Restart(float trigger, float hold, float interval) {
    m_bTricking = true;
    m_fTriggerTime = trigger;
    m_fHoldTime = hold;
    m_fIntervalTime = interval;
    m_fCurTriggerTime = 0;
    m_fCurHoldTime = 0;
    m_fCurIntervalTime = interval;
    m_bInit = false;
    m_bEnd = false;
}

void Timer::Update(float deltaTime) {
    if (!m_bTricking) return;
    if (double(m_fCurTriggerTime) + kTriggerEpsilon >= double(m_fTriggerTime)) {
        if (m_fHoldTime + kEpsilon >= 0) {
            if (m_fCurHoldTime + kEpsilon >= m_fHoldTime) {
                m_bTricking = false;
                m_fCurIntervalTime -= m_fCurHoldTime - m_fHoldTime;
            }
            m_fCurHoldTime += deltaTime;
        }
        if (m_fIntervalTime <= kEpsilon) {
            Do(deltaTime);
        } else {
            while (m_fCurIntervalTime + kEpsilon >= m_fIntervalTime) {
                m_fCurIntervalTime -= m_fIntervalTime;
                Do(m_fIntervalTime);
            }
            m_fCurIntervalTime += deltaTime;
        }
    }
    m_fCurTriggerTime += deltaTime;
}

void Timer::Do(float deltaTime) {
    if (!m_bInit) {
        m_bInit = true;
        OnInit();
        EventInit.Invoke();
    }
    OnUpdate(deltaTime);
    EventUpdate.Invoke();
    EventUpdatePara.Invoke(ParaObject.Get());
    if (!m_bEnd && !m_bTricking) {
        m_bEnd = true;
        OnEnd();
        EventEnd.Invoke();
    }
}

}  // namespace GameBase
