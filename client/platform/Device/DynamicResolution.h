#pragma once
// The single dynamic render-scale component. Here: its instance, kept across
// scene loads, and the safe-area change event it relays to the adapters.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

class DynamicResolution : public engine::Behaviour {
public:
    static DynamicResolution* Inst() { return _inst; }

    engine::Event<> OnAdapterSafeAreaChange;
    void OnAdapterOffsetChangeEvent() { OnAdapterSafeAreaChange.Raise(); }
    // Clears the instance and destroys its parent object (or its own without one).
    void Destroy();

    void Awake() override;
    void OnDestroy() override;

private:
    static inline DynamicResolution* _inst = nullptr;
};
