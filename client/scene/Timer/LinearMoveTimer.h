#pragma once
// Moves a scene object in a straight line to an end position (a target's
// point, optionally followed while it moves) over a move time, with an
// optional ease power.
#include "client/scene/Timer/Timer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace GameBase {

class LinearMoveTimer : public Timer {
public:
    LinearMoveTimer(float trigger, float hold, float doTime, engine::GameObject* object, engine::GameObject* target,
                    engine::Vector3 offset, float accl, bool pointAt, bool follow, bool local = true);

    virtual engine::Vector3 GetEndPos();

    float m_fDoTime = 0;
    float m_fCurDoTime = 0;
    engine::Ref<engine::GameObject> m_kObject;
    engine::Ref<engine::GameObject> m_kTarget;
    engine::Vector3 m_kOffect{0, 0, 0};
    engine::Vector3 m_kEndPos{0, 0, 0};
    float m_fAccl = 0;
    bool m_bPointAt = false;
    bool m_bFollow = false;
    bool m_bLocal = true;

protected:
    void OnInit() override;
    void OnUpdate(float deltaTime) override;
};

}  // namespace GameBase
