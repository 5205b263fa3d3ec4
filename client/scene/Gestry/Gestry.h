#pragma once
// The gesture manager component of the gesture package. Here: the one instance that the interface switches turn
// on and off.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class Gestry : public engine::Behaviour {
public:
    // The manager of the loaded scenes, or a new one on its own kept object "Gestry".
    static Gestry* instance();

    void OnDestroy() override;

private:
    static inline engine::Ref<Gestry> s_instance;
};
