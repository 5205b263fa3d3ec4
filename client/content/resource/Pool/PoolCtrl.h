/*
 * Declares the give-back contract of pooled objects: whoever spawns one sets the release function
 * and calls Initialize, and Release later passes the object to that function once.
 */
#pragma once
// The base component of pooled objects: knows how to give its object back, at once or after a delay.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace KrelGame::Resource {

class PoolCtrl : public engine::Behaviour {
public:
    using ReleaseFunc = std::function<void(engine::GameObject*)>;
    struct PoolTransform {
        PoolTransform(engine::Vector3 p, engine::Quaternion r, engine::Vector3 s) : position(p), rotation(r), scale(s) {}
        engine::Vector3 position;
        engine::Quaternion rotation;
        engine::Vector3 scale;
    };

    virtual void OnCreate() {}
    virtual void Initialize(bool allowPause);
    virtual void Release();
    // A delay of exactly zero releases at once; a positive one replaces any countdown already
    // running.
    virtual void Release(float delay);
    virtual bool OnUpdate(float dt);
    // Called by GameObjectPool once for each instance it creates, before that instance is first
    // handed out.
    virtual void Preload() {}

    void SetReleaseFunc(ReleaseFunc func) { m_kReleaseFunc = std::move(func); }
    bool IsInitialized() const { return m_bInitialized; }
    float ReleaseTimeLeft() const { return m_fReleaseTime; }

    void Awake() override { OnCreate(); }
    void Update() override;

    bool AllowPause = true;

protected:
    ReleaseFunc m_kReleaseFunc;
    bool m_bInitialized = false;
    // Counts down in OnUpdate; zero means no delayed release is pending.
    float m_fReleaseTime = 0;
};

}  // namespace KrelGame::Resource
