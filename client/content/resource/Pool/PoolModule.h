/*
 * Declares the owner of the named pools: the map holds each pool in a unique_ptr, and CreatePool
 * and GetPoolByName lend out plain pointers that stay valid until Clear removes that name.
 */
#pragma once
// The registry of named object pools, on the persistent object "PoolModule".
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "client/content/resource/Pool/GameObjectPool.h"
#include "engine/core/Behaviour.h"

namespace KrelGame::Resource {

class PoolModule : public engine::Behaviour {
public:
    // Templates are loaded and released under this key, so both calls must use the same one.
    static constexpr const char* ReferenceKey = "_Pool";

    GameObjectPool* CreatePool(const std::string& name, engine::GameObject* prefab, int32_t count, bool recursive,
                               engine::GameObject* parent, int32_t capacity);
    bool CheckPoolExist(const std::string& name) const { return m_kPools.count(name) != 0; }
    GameObjectPool* GetPoolByName(const std::string& name) const;
    void Clear(bool destroyImmediately, const std::string& name);
    void Clear(bool destroyImmediately);
    void Release();
    void Release(const std::string& name);
    void GCPool(float idleSeconds);
    // A limit of zero still leaves the other conditions of GCPool in force: no active object and a
    // total above capacity.
    void GCNow() { GCPool(0); }
    void SetAutoReleasePoolParams(bool active, bool immediately, float interval, float idle);
    // Replaces the previous callback; there is one slot, which ResourceModuleHelper::GetInst also
    // fills.
    void RegisterCustomEvent(std::function<void(const std::string&)> callback) { onCreatePoolAction = std::move(callback); }
    void UnRegisterCustomEvent() { onCreatePoolAction = nullptr; }
    size_t PoolCount() const { return m_kPools.size(); }

    void Update() override;

    std::function<void(const std::string&)> onCreatePoolAction;
    bool GCPoolActive = false;
    bool GCImmediately = true;
    float GCInterval = 30;
    float GCTime = 30;

private:
    engine::GameObject* LoadPoolTemplate(const std::string& name);

    std::map<std::string, std::unique_ptr<GameObjectPool>> m_kPools;
    // Starting at zero makes the first trim wait until GCInterval has passed since startup.
    float m_fLastGCTime = 0;
};

}  // namespace KrelGame::Resource
