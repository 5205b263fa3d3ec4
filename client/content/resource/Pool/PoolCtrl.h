#pragma once
// The component on pooled objects: gives its object back through the
// release function its pool user installed.
#include <functional>

#include "engine/core/Behaviour.h"

namespace KrelGame::Resource {

class PoolCtrl : public engine::Behaviour {
public:
    // Clears a pending release, marks the control initialised, stores the pause permission.
    void Initialize(bool canPause);
    // Hands the object to the release function now.
    void Release();
    bool initialized() const { return initialized_; }

    std::function<bool(engine::GameObject*)> m_kReleaseFunc;

private:
    bool initialized_ = false;
    bool canPause_ = false;
    float releaseTime_ = -1;
};

}  // namespace KrelGame::Resource
