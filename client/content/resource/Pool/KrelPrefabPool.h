#pragma once
// Reference-counted shared template pools.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "client/content/resource/Pool/GameObjectPool.h"

namespace KrelGame::Resource {

class KrelPrefabPool {
public:
    using CreateCallBack = std::function<void(GameObjectPool*)>;

    static void CreateAsync(const std::string& name, int32_t count, int32_t capacity, CreateCallBack callback,
                            engine::GameObject* parent);
    static GameObjectPool* CreateSync(const std::string& name, engine::GameObject* prefab, int32_t count,
                                      int32_t capacity, engine::GameObject* parent);
    static bool RefCount(const std::string& name, int32_t change);
    static bool Exist(const std::string& name);
    static GameObjectPool* Get(const std::string& name);
    static engine::GameObject* Spawn(const std::string& name);
    static void UnSpwan(const std::string& name, engine::GameObject* object);
    static bool Clear(const std::string& name);
    static void Clear();

private:
    // Gives back the facade use and the module pool that CreateAsync took for the name.
    static void GiveBack(const std::string& name);

    static inline std::map<std::string, GameObjectPool*> poolDict;
    static inline std::map<std::string, int32_t> poolRefCount;
    // Names whose facade use (from CreateAsync) is still held.
    static inline std::set<std::string> asyncHeld;
    static inline std::set<std::string> loading;
};

}  // namespace KrelGame::Resource
