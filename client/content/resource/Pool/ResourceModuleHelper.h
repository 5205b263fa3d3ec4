/*
 * Declares a class that extends ResourceModule with calls for pools, actors, materials and
 * unloading. Static calls can be made without an object in hand, while preloading a list, clearing
 * pools by name and loading resources are members and need one, which GetInst returns as a
 * pointer. Asynchronous calls take a callback for their result, and the synchronous actor call
 * returns it directly. The settings and the held instance are static, so all callers share them.
 */
#pragma once
// The resource facade as scripts and characters see it: pools under the battle stage's roots, actors, materials
// and bulk unloading.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "client/content/resource/Loader/ResourceModule.h"

namespace KrelGame {
class QuorlActorCtrl;
}

namespace KrelGame::Resource {

// Plain int32_t constants, so they pass straight to the rootType parameters. The compiler accepts
// other integers there too.
struct PoolRootType {
    static constexpr int32_t ACTOR = 0;
    static constexpr int32_t SKILL = 1;
    static constexpr int32_t OTHER = 2;
    static constexpr int32_t UI = 3;
};

class ResourceModuleHelper : public ResourceModule {
public:
    using ResourceModule::LoadPrefabAsyncAndCreatePool;

    static ResourceModuleHelper* GetInst();
    static engine::GameObject* GetRootGoByRootType(int32_t rootType);
    // An overload declared here would hide the base class's functions of the same name. The
    // using-declaration above keeps them callable through this class.
    static int32_t LoadPrefabAsyncAndCreatePool(const std::string& name, std::function<void(GameObjectPool*)> callback,
                                                int32_t rootType, bool cache);
    static QuorlActorCtrl* LoadPrefabSyncAndCreateActorCtrl(int32_t formationId, int32_t forceId, float x, float y,
                                                            float z, float dirX, float dirY, const std::string& name,
                                                            int32_t modelScale, const std::string& layer);
    // The controller arrives through the callback; the returned number is not the controller.
    static int32_t LoadPrefabAsyncAndCreateActorCtrl(int32_t formationId, int32_t forceId, float x, float y, float z,
                                                     float dirX, float dirY, const std::string& name,
                                                     int32_t modelScale, std::function<void(QuorlActorCtrl*)> callback,
                                                     const std::string& layer);
    static int32_t LoadMaterialAsync(const std::string& name, LoadCallBack callback);
    static int32_t LoadAssetAsync(const std::string& name, std::type_index type, LoadCallBack callback);
    // Template name and root type pairs, in the scripts' order.
    void PreloadPrefabListAsync(const std::vector<std::pair<std::string, int32_t>>& list,
                                std::function<void(GameObjectPool*)> callback);
    static GameObjectPool* GetPool(const std::string& name);
    void ClearPoolByList(const std::vector<std::string>& names);
    void LoadResource(std::function<void()> action);
    // An empty optional and a present but empty vector are different results, so test the optional
    // before using the bytes.
    static std::optional<std::vector<uint8_t>> LoadVariantConfigBytes(const std::string& name, const std::string& variant);
    static void UnloadTextBundles();
    static void UnloadSEBundle();
    static void UnloadAssetsImmediate(std::function<void()> done);
    static bool EnableUnloadImmediate();
    static void EnableUnloadImmediate(bool on);
    static void _BeforeGoPoolCreate(const std::string& name);

    // Not a constant: an assignment changes the value for all users at once.
    static inline float ScaleFixParam = 100;
    // Template names whose bundle is unloaded as soon as a pool for them is made.
    static inline std::set<std::string> UnloadFalsePoolNames;

    static void ResetForTests();

private:
    static inline engine::Ref<ResourceModuleHelper> instance;
    // Has three states: unset, false and true. Unset can therefore be told apart from an explicit
    // false.
    static inline std::optional<bool> _delayRemoveFlag;
};

}  // namespace KrelGame::Resource
