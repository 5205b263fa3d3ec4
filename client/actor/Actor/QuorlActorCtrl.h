#pragma once
// The actor component: a pooled object with formation and force ids and a birth position.
#include <cstdint>
#include <string>

#include "client/content/resource/Pool/PoolCtrl.h"
#include "engine/math/Vector3.h"

namespace KrelGame {

class QuorlActorCtrl : public Resource::PoolCtrl {
public:
    using Resource::PoolCtrl::Initialize;
    using Resource::PoolCtrl::Release;

    // Puts the object and its descendants on the named layer; an unknown name changes nothing.
    void SetActorLayer(const std::string& layer);
    void Initialize(int32_t formationId, int32_t forceId);
    void Release() override;
    bool OnUpdate(float dt) override;

    int32_t FormationId() const { return formationId_; }
    int32_t ForceId() const { return forceId_; }
    engine::Vector3 BirthPosition() const { return birthPosition_; }
    bool IsPaused = false;

private:
    int32_t formationId_ = 0;
    int32_t forceId_ = 0;
    engine::Vector3 birthPosition_;
};

}  // namespace KrelGame
