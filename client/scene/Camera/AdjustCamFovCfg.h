#pragma once
// Marks a virtual camera for field-of-view adaptation and remembers its
// field of view before the first one, so adaptations never compound.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

class AdjustCamFovCfg : public engine::Behaviour {
public:
    static constexpr float DefaultWidth = 750;
    static constexpr float DefaultHeight = 1500;

    bool IsAdjust() const { return m_IsAdjust; }
    void SetIsAdjust(bool v) { m_IsAdjust = v; }
    float InitialFov() const { return m_initialFov; }
    // Only the first recording counts.
    void SetInitialFov(float v) {
        if (m_initialFov < 0) m_initialFov = v;
    }

    // A new resolution: adapt again at the next activation.
    void OnReslutionChanged() { m_IsAdjust = false; }

    void Awake() override;
    void OnDestroy() override;

    bool m_IsAdjust = false;
    float m_initialFov = -1;

private:
    engine::EventHandle resolutionHandler_ = 0;
};
