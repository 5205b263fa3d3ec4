#pragma once
// Keeps an interface element over a scene object, seen through the main
// camera and placed through the interface camera; can remove itself.
#include "client/scene/Timer/TimerMgr.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class HPBarFollow : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> FollowGameObject;
    // Kept for the scripts; the placement does not use it.
    float offsetY = -100;
    GameBase::TimerMgr m_kTimeMgr;

    // Destroys the element 1.1 s of its own game time later; cannot be undone.
    void Delete();

    void Update() override;
};

// The template type (idempotent).
void RegisterHPBarFollow();
