#pragma once
// Interpolates a float or vector value of the material of an object's
// renderer (the renderer's own instance, never the shared material) over a
// change time.
#include <string>

#include "client/scene/Timer/Timer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector4.h"

namespace engine {
class Material;
}

class MaterialTimer : public GameBase::Timer {
public:
    MaterialTimer(float trigger, float hold, float changeTime, engine::GameObject* object, std::string propertyName,
                  float startValue, float endValue);
    MaterialTimer(float trigger, float hold, float changeTime, engine::GameObject* object, std::string propertyName,
                  engine::Vector4 startValue, engine::Vector4 endValue);

    float m_fChangeTime = 0;
    float m_fCurChangeTime = 0;
    engine::Ref<engine::GameObject> m_kObject;
    std::string m_sPropertyName;
    float m_fStartValue = 0;
    float m_fEndValue = 0;
    engine::Vector4 m_kStartValue{0, 0, 0, 0};
    engine::Vector4 m_kEndValue{0, 0, 0, 0};
    bool m_bFloat = true;

protected:
    void OnInit() override;
    void OnUpdate(float deltaTime) override;

private:
    // Writes the value at fraction f of the way.
    void Write(float f);
    bool warned_ = false;
};
