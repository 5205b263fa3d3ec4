/*
 * Forwards loads and releases to the bundle manager's loader and keeps the bookkeeping around them
 * in static state. A prefab load stores its callback under a number and hands the loader a lambda
 * that carries the number and the name; DoCallBack later finds the callback, or gives the result
 * back if it was closed. Use counts per name in m_kPreloadDict decide when a release also clears
 * the name's pool. Initalize starts the bundle manager and then makes the pool module. While there
 * is no loader, prefab and clip loads still answer their callback, with null.
 */
#include "client/content/resource/Loader/ResourceModule.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <stdexcept>

#include "client/content/assetbundle/AssetBundleDefine.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/assetbundle/Locator/IAssetBundleLocator.h"
#include "client/content/resource/KrelCacheManager.h"
#include "client/content/resource/KrelPlayerPrefs.h"
#include "client/content/resource/Pool/PoolModule.h"
#include "engine/content/Sprite.h"
#include "engine/content/VideoClip.h"
#include "engine/core/Log.h"
#include "engine/content/AssetBundle.h"
#include "engine/content/BundleArchive.h"
#include "engine/content/TextAsset.h"
#include "engine/core/Application.h"

namespace KrelGame::Resource {


using AssetBundleModule::AssetBundleLoader;
using AssetBundleModule::AssetBundleManager;

namespace {
// Looked up anew for each call and null while the manager has no loader, so every user tests the
// result first.
AssetBundleLoader* Loader() { return AssetBundleManager::loader.get(); }
const std::string kRoot;  // the loader maps the empty key to its root reference
}  // namespace

// Checks and stores the callbacks one at a time, so a call that stops halfway keeps the earlier
// ones: without needUpdate, both message callbacks are already set but neither the bundle manager
// nor the pool module has been started.
void ResourceModule::Initalize(ResourceMessageOkCallBack ok, ResourceMessageOkCancelCallBack okCancel,
                               std::shared_ptr<AssetBundleModule::IAssetBundleLocator> locator,
                               AssetsNeedUpdateCallBack needUpdate, std::function<void()> end) {
    if (!ok) {
        engine::Log::Error("[AssetBundleManager]错误，初始化的时候没有传入MessageOkCallBack方法");
        return;
    }
    messageOkCallBack = std::move(ok);
    if (!okCancel) {
        engine::Log::Error("[AssetBundleManager]错误，初始化的时候没有传入MessageOkCancelCallBack方法");
        return;
    }
    messageOkCancelCallBack = std::move(okCancel);
    if (!needUpdate) {
        engine::Log::Error("[AssetBundleManager]错误，初始化的时候没有传入AssetsNeedUpdateCallBack方法");
        return;
    }
    assetsNeedUpdate = std::move(needUpdate);
    if (!end) {
        engine::Log::Error("[AssetBundleManager]错误，初始化的时候没有传入StepEndCallBack方法");
        return;
    }
    AssetBundleManager::Initialize(locator, std::move(end));
    EnsurePoolModule();
    // The configuration overload of the white list keeps nothing.
}

PoolModule* ResourceModule::EnsurePoolModule() {
    if (!poolModule) {
        engine::GameObject* go = engine::GameObject::Create("PoolModule");
        engine::Object::DontDestroyOnLoad(go);
        poolModule = go->AddComponent<PoolModule>();
        engine::Log::Info("[poolModule.Initialize]Initialize instance");
    }
    return poolModule.Get();
}

// Every non-zero luaBundleMode turns the mode on, so 1 and 2 give the same result.
void ResourceModule::EditorIntialize(std::vector<std::string> luaDirs, std::string configPath, int32_t luaBundleMode) {
    AssetBundleManager::EditorInitialize(std::move(luaDirs), std::move(configPath), luaBundleMode != 0);
}

// Makes the object on first use and ignores its argument. An instance given to SetInst beforehand
// is returned instead of making a new one.
ResourceModule* ResourceModule::GetInst(engine::GameObject*) {
    if (!instance) {
        engine::GameObject* go = engine::GameObject::Create("ResourceModule");
        instance = go->AddComponent<ResourceModule>();
        engine::Object::DontDestroyOnLoad(go);
        engine::Log::Info("[ResourceModule.Initialize]Initialize instance");
    }
    return instance.Get();
}

engine::Routine ResourceModule::Reset() {
    m_iCallBackID = 0;
    m_kCallBackDict.clear();
    // The counts go without a release per name; a ReleaseResource or ReleasePool that comes
    // afterwards for an old name finds no entry and does not touch a pool.
    m_kPreloadDict.clear();
    if (PoolModule* pm = poolModule.Get()) pm->Clear(true);
    co_await AssetBundleManager::Reset();
}

// Each load of a name without "_Panel" adds one use, to be matched by one ReleaseResource: two
// loads give count 2. The cache flag is kept from the first load only. Without a loader the
// callback runs before this method returns, so the caller does not have the id yet at that point.
int32_t ResourceModule::LoadPrefabAsync(const std::string& name, LoadCallBack callback, bool cache) {
    if (name.find("_Panel") == std::string::npos) {
        auto it = m_kPreloadDict.find(name);
        if (it != m_kPreloadDict.end()) ++it->second.count;
        else m_kPreloadDict[name] = PreloadCount{1, 0, cache, false};
    }
    // Registered before the load starts, because DoCallBack must find the entry even when the
    // answer comes at once. The loader's lambda holds the id and not the callback, which lets
    // CloseCallBack drop the callback while the load is running.
    const int32_t id = AddCallBack(std::move(callback));
    if (AssetBundleLoader* loader = Loader())
        loader->LoadPrefabAsync(name, [id, name](engine::Object* o) { DoCallBack(id, name, o, true); }, kRoot);
    else
        DoCallBack(id, name, nullptr, true);
    return id;
}

// Adds no use of its own. A name that was not preloaded is logged as an error, but the load is
// still tried; names with "_Panel" are exempt from the log.
engine::Object* ResourceModule::LoadPrefabSync(const std::string& name) {
    if (!IsInPreloadDic(name) && name.find("_Panel") == std::string::npos)
        engine::Log::Error("[LoadPrefabSync]必须先预加载资源:" + name);
    AssetBundleLoader* loader = Loader();
    return loader ? loader->LoadPrefabSync(name, kRoot) : nullptr;
}

// Counts the use for every name, "_Panel" included, and marks it as pooled so that the last
// release clears the pool. If the id is closed before the load ends, the wrapper below does not
// run and no pool is made.
int32_t ResourceModule::LoadPrefabAsyncAndCreatePool(const std::string& name,
                                                     std::function<void(GameObjectPool*)> callback,
                                                     engine::GameObject* parent, bool cache) {
    AddIfNotPreload(name, cache);
    engine::Ref<engine::GameObject> parentRef(parent);
    // The loaded object is not used here: the pool is created by name with a null prefab. The
    // parent is kept as a Ref and read when the load ends, not captured as a raw pointer. The
    // callback gets null when no pool could be made.
    const int32_t id = AddCallBack([name, callback, parentRef](engine::Object*) {
        GameObjectPool* pool = CreateGameObjectPool(name, nullptr, parentRef.Get(), 1);
        if (callback) callback(pool);
    });
    if (AssetBundleLoader* loader = Loader())
        loader->LoadPrefabAsync(name, [id, name](engine::Object* o) { DoCallBack(id, name, o, true); }, kRoot);
    else
        DoCallBack(id, name, nullptr, true);
    return id;
}

GameObjectPool* ResourceModule::CreateGameObjectPool(const std::string& name, engine::GameObject* prefab,
                                                     engine::GameObject* parent, int32_t count) {
    PoolModule* pm = poolModule.Get();
    GameObjectPool* pool = pm ? pm->CreatePool(name, prefab, count, false, parent, 10) : nullptr;
    if (!pool) engine::Log::Error("CreateGameObjectPool pool == null");
    return pool;
}

// Takes no number, so unlike a prefab load it cannot be closed with CloseCallBack; the callback
// has to stay valid until the clip arrives.
void ResourceModule::LoadVideoClipAsync(const std::string& name, LoadCallBack callback, bool) {
    AssetBundleLoader* loader = Loader();
    if (!loader) {
        if (callback) callback(nullptr);
        return;
    }
    loader->LoadVideoClipAsync(name, [callback](engine::Object* o) {
        if (callback) callback(o);
    });
}

// An existing entry gains a use and becomes pooled but keeps its first cache flag: after one
// LoadPrefabAsync of a plain name, this leaves count 2 with isPool true.
void ResourceModule::AddIfNotPreload(const std::string& name, bool cache) {
    auto it = m_kPreloadDict.find(name);
    if (it != m_kPreloadDict.end()) {
        ++it->second.count;
        it->second.isPool = true;
    } else {
        m_kPreloadDict[name] = PreloadCount{1, 0, cache, true};
    }
}

void ResourceModule::AddOrUpdatePreloadCount(const std::string& name, int32_t count, int32_t times, bool cache,
                                             bool isPool) {
    // An existing entry is left as it is.
    m_kPreloadDict.try_emplace(name, PreloadCount{count, times, cache, isPool});
}

// Returns a copy, so changing it does not alter the stored count.
std::optional<ResourceModule::PreloadCount> ResourceModule::GetPreloadCount(const std::string& name) {
    auto it = m_kPreloadDict.find(name);
    if (it == m_kPreloadDict.end()) return std::nullopt;
    return it->second;
}

void ResourceModule::Print() const {
    for (const auto& [name, c] : m_kPreloadDict) engine::Log::Info("[m_kPreloadDict]" + name);
}

// The counter is raised before use, so the first id after a start or Reset is 1 and not 0. An
// empty callback is stored as well and counts as registered.
int32_t ResourceModule::AddCallBack(LoadCallBack callback) {
    const int32_t id = ++m_iCallBackID;
    m_kCallBackDict[id] = std::move(callback);
    return id;
}

void ResourceModule::DoCallBack(int32_t id, const std::string& name, engine::Object* result, bool isPrefab) {
    auto it = m_kCallBackDict.find(id);
    if (it == m_kCallBackDict.end()) {
        // The owner went away: give the late result back at once.
        if (result)
            if (AssetBundleLoader* loader = Loader()) loader->ReleaseResource(name, kRoot, isPrefab);
        return;
    }
    // Moved out and erased before the call, so the callback may add or close callbacks, even its
    // own id, without disturbing the function that is running. It also means that an id answers at
    // most once.
    LoadCallBack callback = std::move(it->second);
    m_kCallBackDict.erase(it);
    if (callback) callback(result);
}

bool ResourceModule::CheckAndListenLoadFinish(std::function<void()> action) {
    AssetBundleLoader* loader = Loader();
    // Without a loader the result is false and the action is dropped, not run.
    return loader && loader->CheckAndListenLoadFinish(std::move(action));
}

// Gives back one use. The loader is told on each call, but the pool goes only with the last use:
// with count 2, the first call lowers it to 1 and the second removes the entry and clears the
// pool. The second argument is ignored; the pool is cleared with clearAtOnce false. The counted
// case is tested first, so a "_Panel" name that was counted for a pool takes that way too.
void ResourceModule::ReleaseResource(const std::string& name, bool) {
    if (IsInPreloadDic(name)) {
        ReleasePool(name, false);
        if (AssetBundleLoader* loader = Loader()) loader->ReleaseResource(name, kRoot, true);
    } else if (name.find("_Panel") != std::string::npos) {
        if (AssetBundleLoader* loader = Loader()) loader->ReleaseResource(name, kRoot, true);
    } else {
        engine::Log::Error("[ReleaseResource]资源未加载就被释放: " + name);
    }
}

void ResourceModule::ReleasePool(const std::string& name, bool clearAtOnce) {
    auto it = m_kPreloadDict.find(name);
    if (it == m_kPreloadDict.end()) {
        engine::Log::Error("[ResourceModule] " + name + "没有预加载，不能执行ReleasePool操作！");
        return;
    }
    if (it->second.count == 1) {
        // Copied before the erase, which destroys the entry that "it" points to.
        const bool isPool = it->second.isPool;
        m_kPreloadDict.erase(it);
        PoolModule* pm = poolModule.Get();
        if (isPool && pm && pm->CheckPoolExist(name)) pm->Clear(clearAtOnce, name);
    } else {
        --it->second.count;
    }
}

bool ResourceModule::ClearCache() {
    try {
        // Preferences go first: if deleting the folder then throws, the tracked keys are already
        // gone although the result is false. False also comes back, without a throw, when
        // DeleteDirectory refuses the path.
        KrelPlayerPrefs::DeleteAll();
        return KrelCacheManager::DeleteDirectory(AssetBundleModule::AssetBundleDefine::DataPath());
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("Clear Cache Error:") + e.what() + ",Continue!");
        return false;
    }
}

// False covers three cases: no file manager yet, an exception, or a refresh that itself reports
// false. Only the exception is logged here.
bool ResourceModule::ForceUpdateLocalFileDict(bool encrypted) {
    try {
        auto mgr = AssetBundleManager::fileManager;
        if (!mgr) return false;
        return mgr->RefreshLocalFileDictInfo(encrypted);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Force Update LocalFileDict Error:") + e.what() + ",Continue!");
        return false;
    }
}

// A missing loader and a missing file both read as an empty string, the same as an empty file. A
// caller that must tell them apart can use LoadBytesFromConfigFile, which returns nullopt for the
// first two.
std::string ResourceModule::LoadStringFromConfigFile(const std::string& name, const std::string& ext) {
    AssetBundleLoader* loader = Loader();
    if (!loader) return {};
    return loader->LoadStringFromConfigFile(name, ext).value_or(std::string());
}

// Passes the name on unchanged, while LoadConfigBytes first turns backslashes into slashes.
std::optional<std::vector<uint8_t>> ResourceModule::LoadBytesFromConfigFile(const std::string& name,
                                                                           const std::string& ext) {
    AssetBundleLoader* loader = Loader();
    if (!loader) return std::nullopt;
    auto text = loader->LoadConfigBytes(name, ext);
    if (!text) return std::nullopt;
    return std::vector<uint8_t>(text->begin(), text->end());
}

std::string ResourceModule::GetConfigVariantName() {
    AssetBundleLoader* loader = Loader();
    return loader ? loader->ConfigVariantName() : std::string();
}

std::string ResourceModule::GetLanguageVariantName() {
    AssetBundleLoader* loader = Loader();
    return loader ? loader->LanguageVariantName() : std::string();
}

std::string ResourceModule::GetDefaultConfigPath(const std::string& name) {
    const size_t a = name.find('/');
    if (a == std::string::npos) throw std::out_of_range("Index was outside the bounds of the array.");
    const size_t b = name.find('/', a + 1);
    // With variant "v", "ui/text" has a = 2 and no second slash, so the rest, "text", is taken and
    // the result is "ui/v/text". For "a/b/c", a = 1 and b = 3 give "b", and the result is "a/v/b"
    // without the third part.
    const std::string second = name.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
    return name.substr(0, a) + "/" + GetConfigVariantName() + "/" + second;
}

void ResourceModule::OnAssetsNeedUpdate(int64_t size, std::function<void()> ok) {
    // With no callback registered the request is dropped and ok is not run.
    if (assetsNeedUpdate) assetsNeedUpdate(size, std::move(ok));
}

engine::GameObject* ResourceModule::LoadPrefabFromResource(const std::string& path) {
    return LoadFromLocalRes<engine::GameObject>(path);
}

// Returns the first sprite whose name matches exactly, case included, or null when there is none.
engine::Object* ResourceModule::LoadSpriteFromResources(const std::string& atlasPath, const std::string& spriteName) {
    for (engine::Object* o : engine::Resources::LoadAll(atlasPath, typeid(engine::Sprite)))
        if (o && o->name() == spriteName) return o;
    return nullptr;
}

// Adds to the list and never removes from it; a name already there is skipped.
void ResourceModule::SetResidentResWhiteList(const std::vector<std::string>& names) {
    for (const auto& n : names)
        if (std::find(residentResWhiteList.begin(), residentResWhiteList.end(), n) == residentResWhiteList.end())
            residentResWhiteList.push_back(n);
}

bool ResourceModule::CheckIsResidentRes(const std::string& name) {
    return std::find(residentResWhiteList.begin(), residentResWhiteList.end(), name) != residentResWhiteList.end();
}

bool ResourceModule::AddSearchPath(const std::string& path, bool front) {
    if (!std::filesystem::path(path).is_absolute()) throw std::invalid_argument(path + " is not a full path");
    // Paths are compared as plain text, so "/a" and "/a/" count as two. A path already listed
    // keeps its place even when front is true.
    if (std::find(searchPaths.begin(), searchPaths.end(), path) != searchPaths.end()) return false;
    if (front) searchPaths.insert(searchPaths.begin(), path);
    else searchPaths.push_back(path);
    return true;
}

void ResourceModule::ResetForTests() {
    m_kPreloadDict.clear();
    m_kCallBackDict.clear();
    m_iCallBackID = 0;
    searchPaths.clear();
    residentResWhiteList.clear();
    // Clears only the references; no destroy call is made for the objects behind them.
    poolModule = nullptr;
    instance = nullptr;
    messageOkCallBack = nullptr;
    messageOkCancelCallBack = nullptr;
    assetsNeedUpdate = nullptr;
}

std::optional<std::vector<uint8_t>> ResourceModule::LoadMultiLngConfigBytes(const std::string& name) {
    return LoadConfigBytes(name, ".json");
}

std::optional<std::vector<uint8_t>> ResourceModule::LoadMultiVersionConfigBytes(const std::string& name) {
    return LoadConfigBytes(name, ".json");
}

std::optional<std::vector<uint8_t>> ResourceModule::LoadConfigBytes(const std::string& name, const std::string& ext) {
    AssetBundleLoader* loader = Loader();
    if (!loader) return std::nullopt;
    std::string path = name;
    // Accepts both separators: "a\b" is looked up as "a/b".
    std::replace(path.begin(), path.end(), '\\', '/');
    auto text = loader->LoadConfigBytes(path, ext);
    if (!text) return std::nullopt;
    return std::vector<uint8_t>(text->begin(), text->end());
}

std::optional<std::string> ResourceModule::LoadLuaFile(const std::string& fileName) {
    AssetBundleLoader* loader = Loader();
    if (!loader) {
        engine::Log::Error("[ResourceModule]the resource system is not started, no script can be read: " + fileName);
        return std::nullopt;
    }
    std::string path = fileName;
    std::replace(path.begin(), path.end(), '\\', '/');
    // The loader appends the extension; a name given with it in another case keeps one extension.
    const std::string ext = ".lua";
    // For "ui\Main.LUA" the path is now "ui/Main.LUA"; its last four characters match in lower
    // case and are cut, leaving "ui/Main". The strict size test keeps a name that is just ".lua"
    // from becoming empty.
    if (path.size() > ext.size() && engine::AsciiLower(path.substr(path.size() - ext.size())) == ext)
        path.resize(path.size() - ext.size());
    return loader->LoadLua(path);
}

}  // namespace KrelGame::Resource
