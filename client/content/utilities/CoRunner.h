#pragma once
// The persistent object that runs routines for plain objects that are not
// components themselves.
#include "engine/core/GameObject.h"

namespace KrelGame::Utilities {

class CoRunner : public engine::Behaviour {
public:
    // Creates the "CoRunner" object, kept across scene loads, when there is none.
    static CoRunner* Inst();

    void OnDestroy() override;

private:
    // A plain pointer on purpose: cleared by OnDestroy, not by liveness.
    static inline CoRunner* _inst = nullptr;
};

}  // namespace KrelGame::Utilities
