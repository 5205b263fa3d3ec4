/*
 * Maps elapsed time to a fraction from 0 to 1 and writes the matching value into the object's
 * material. The constructor used decides between float and vector, and Write() reads only that
 * pair of values. Object, renderer and material are looked up again on each write, so no material
 * is held between ticks.
 */
#include "client/scene/Timer/MaterialTimer.h"

#include <memory>

#include "engine/content/Material.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Renderers.h"

MaterialTimer::MaterialTimer(float trigger, float hold, float changeTime, engine::GameObject* object,
                             std::string propertyName, float startValue, float endValue)
    : Timer(trigger, hold, -1.0f),
      m_fChangeTime(changeTime),
      m_kObject(object),
      m_sPropertyName(std::move(propertyName)),
      m_fStartValue(startValue),
      m_fEndValue(endValue),
      m_bFloat(true) {}

MaterialTimer::MaterialTimer(float trigger, float hold, float changeTime, engine::GameObject* object,
                             std::string propertyName, engine::Vector4 startValue, engine::Vector4 endValue)
    : Timer(trigger, hold, -1.0f),
      m_fChangeTime(changeTime),
      m_kObject(object),
      m_sPropertyName(std::move(propertyName)),
      m_kStartValue(startValue),
      m_kEndValue(endValue),
      m_bFloat(false) {}

void MaterialTimer::Write(float f) {
    engine::GameObject* object = m_kObject.Get();
    engine::Renderer* renderer = object ? object->GetComponent<engine::Renderer>() : nullptr;
    std::shared_ptr<engine::Material> material = renderer ? renderer->material() : nullptr;
    if (!material) {
        // A missing material skips the write but does not stop the timer; the flag keeps the
        // warning from repeating each tick.
        if (!warned_) {
            warned_ = true;
            engine::Log::Warning("[MaterialTimer]no object, renderer or material for " + m_sPropertyName);
        }
        return;
    }
    if (m_bFloat) {
        material->SetFloat(m_sPropertyName, m_fStartValue + f * (m_fEndValue - m_fStartValue));
    } else {
        material->SetVector(m_sPropertyName, m_kStartValue + (m_kEndValue - m_kStartValue) * f);
    }
}

// Puts the start value in place before the first update, whatever the material held.
void MaterialTimer::OnInit() { Write(0); }

void MaterialTimer::OnUpdate(float dt) {
    // No change time: straight to the end value (not 0 / 0).
    Write(m_fChangeTime <= 0 ? 1.0f : engine::Mathf::Clamp01(m_fCurChangeTime / m_fChangeTime));
    // Advanced after the write, so the first update still writes the start value: with a change
    // time of 1 and ticks of 0.25, the end value comes on the fifth update.
    m_fCurChangeTime += dt;
}
