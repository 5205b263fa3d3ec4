/*
 * Loads, shares and releases bundles by name and starts the loads of assets inside them.
 * Asynchronous requests wait in m_AssetBundleLoadList until UpdateAssetBundleLoad turns them into
 * records in m_LoadedAssetBundles and runs their callbacks, which may queue asset loads for
 * UpdateAssetLoad; both updates must be called repeatedly. A record is held by reference keys, and
 * m_RequestedDep remembers which keys also claimed the bundle's dependencies, so that a release
 * gives back what was taken. Records that go through delayed removal wait in m_DelayRemoveList for
 * a sweep.
 */
#include "client/content/assetbundle/Load/AssetBundleLoader.h"

#include <algorithm>
#include <climits>

#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/assetbundle/Locator/Locator.h"
#include "client/content/assetbundle/Update/IAssetBundleException.h"
#include "client/content/utilities/PlatformHelper.h"
#include "engine/content/AudioClip.h"
#include "engine/content/AudioMixer.h"
#include "engine/content/ObjectTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/content/Sprite.h"
#include "engine/content/VideoClip.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/content/AssetTypes.h"

namespace KrelGame::AssetBundleModule {

namespace {
const std::string kRoot(AssetBundleLoader::RootReference);
const std::string kExt(AssetBundleDefine::ExtName);

bool EndsWith(std::string_view s, std::string_view end) {
    // The length test comes first because the subtraction would wrap around for a string shorter
    // than the ending.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
}  // namespace

std::string AssetBundleLoader::Lower(const std::string& s) { return engine::ToLowerInvariant(s); }

AssetBundleLoader::AssetBundleLoader() = default;

// The engine owns the bundles; a loader going away (at exit, after the engine's own tables) leaves them be.
AssetBundleLoader::~AssetBundleLoader() = default;

// ---------------------------------------------------------------- set-up

void AssetBundleLoader::Initialize() {
    // Reset empties ActiveVariants_, so it has to run before the variants are filled in. Their
    // order is their priority in RemapVariantName: the locator's list, then the configuration
    // variant, then the language variant.
    Reset();
    if (auto& locator = Locator::Inst()) {
        for (const auto& v : locator->Variants()) ActiveVariants_.push_back(v);
        ConfigVariantName(locator->ConfigType());
        LanguageVariantName(locator->Language());
    }
    isLua64 = sizeof(void*) == 8;
}

void AssetBundleLoader::ConfigVariantName(const std::string& variant) {
    _configVariant = variant;
    // A variant already listed keeps its earlier place, and with it its higher priority; an empty
    // one is remembered but not listed.
    if (!variant.empty() && std::find(ActiveVariants_.begin(), ActiveVariants_.end(), variant) == ActiveVariants_.end())
        ActiveVariants_.push_back(variant);
}

void AssetBundleLoader::LanguageVariantName(const std::string& variant) {
    _languageVariant = variant;
    if (!variant.empty() && std::find(ActiveVariants_.begin(), ActiveVariants_.end(), variant) == ActiveVariants_.end())
        ActiveVariants_.push_back(variant);
}

void AssetBundleLoader::Reset() {
    // Pending loads are dropped here without their callbacks being run.
    m_AssetBundleLoadList.clear();
    // The records move to a local table first, so whatever Unload does to the loader's own table
    // cannot disturb this loop.
    auto records = std::move(m_LoadedAssetBundles);
    m_LoadedAssetBundles.clear();
    for (auto& [n, record] : records) record->Unload();
    m_DelayRemoveList.clear();
    m_AssetLoadList.clear();
    ActiveVariants_.clear();
    m_kbundlesWithVariant.clear();
    m_BundleToVariant.clear();
    m_RequestedDep.clear();
    m_FailedBundles.clear();
    SceneBundles.clear();
    QuickRemoveBundles.clear();
    engine::Log::Info("[AssetBundleLoader.Initialize]AssetBundleLoader Reset");
}

// A false answer means nothing is loading and the action was not kept, so the caller has to go on
// by itself. One action is held at a time; a later call replaces it.
bool AssetBundleLoader::CheckAndListenLoadFinish(std::function<void()> action) {
    if (!IsLoadingAB()) return false;
    m_resLoadFinishAction = std::move(action);
    return true;
}

void AssetBundleLoader::OnResLoadFinish() {
    if (IsLoadingAB() || !m_resLoadFinishAction) return;
    // The field is emptied before the action runs, so the action may register a new one without it
    // being wiped afterwards.
    auto action = std::move(m_resLoadFinishAction);
    m_resLoadFinishAction = nullptr;
    action();
}

int64_t AssetBundleLoader::FileSizeOf(const std::string& name) const {
    // A bundle without a file-table record counts as empty (the lookup logs its error).
    auto& files = AssetBundleManager::fileManager;
    if (!files || name.empty()) return 0;
    auto info = files->GetABFileInfo(name);
    return info ? info->size : 0;
}

// ---------------------------------------------------------------- bundle loads

void AssetBundleLoader::LoadAssetBundle(const std::string& name, const std::string& key, LoadedABType type,
                                        AssetBundleDefine::AssetBundleLoadCallBack callback) {
    if (auto it = m_LoadedAssetBundles.find(name); it != m_LoadedAssetBundles.end() && it->second->IsQuickRemoved()) {
        auto old = it->second;
        // A quick-removed record is not reused. Its reference counts are set aside for
        // ExistUnloadFalseRef and the record leaves the table; otherwise _LoadOneBundle would find
        // it there and start no new read.
        CacheUnloadFalseRefs(name, *old);
        RemoveAssetBundle(name);
    }
    _LoadOneBundle(name, key, type, std::move(callback));
    // The dependencies may be queued after the bundle itself, because UpdateAssetBundleLoad holds
    // a bundle back while the read of a direct dependency is still running.
    LoadDependencies(name, key);
}

void AssetBundleLoader::_LoadOneBundle(const std::string& name, const std::string& key, LoadedABType type,
                                       AssetBundleDefine::AssetBundleLoadCallBack callback) {
    if (auto pending = m_AssetBundleLoadList.find(name); pending != m_AssetBundleLoadList.end()) {
        // A second request joins the running read. Its key can be added only once there is a
        // record, so that happens in the wrapped callback. The type given by the first request
        // stays in force.
        pending->second->AddCallBack([key, callback](std::shared_ptr<LoadedAB> record) {
            // A failed read answers with no record and no reference.
            if (record) record->AddDependenciesBy(key);
            if (callback) callback(record);
        });
        return;
    }
    if (auto loaded = m_LoadedAssetBundles.find(name); loaded != m_LoadedAssetBundles.end()) {
        auto record = loaded->second;
        // Of the types asked for later, just this one replaces the type of a loaded record; the
        // others leave it as it was.
        if (type == LoadedABType::RELEASE_ROOT_ON_CHANGE_SCENE) record->Type = type;
        record->AddDependenciesBy(key);
        // For a loaded bundle the callback runs inside this call, before LoadAssetBundle has gone
        // on to the dependencies.
        if (callback) callback(record);
        return;
    }
    auto load = std::make_shared<AssetBundleLoad>(*this, name, key, type, std::move(callback));
    m_AssetBundleLoadList.emplace(name, std::move(load));
}

void AssetBundleLoader::LoadDependencies(const std::string& name, const std::string& key) {
    // Without a manifest the key is not recorded, so a later call with the same key can still
    // request the dependencies.
    if (!manifest) return;
    auto& requested = m_RequestedDep[name];
    // The dependencies are requested once per key: requests under keys A, A and B run the loop
    // below twice, not three times. RemoveRequestDep relies on this record when it gives the
    // references back.
    if (!requested.insert(key).second) return;
    for (const auto& dep : GetDependencies(name)) {
        if (dep.empty()) {
            engine::Log::Error("[LoadDependencies] there is an empty dependence:" + name);
            continue;
        }
        // The reference key is the dependent bundle's name, not the caller's key, so a dependency
        // knows which bundle needs it.
        _LoadOneBundle(dep, name, LoadedABType::UNLOAD_BY_DEPENDENCES, nullptr);
    }
}

std::shared_ptr<LoadedAB> AssetBundleLoader::FindLoaded(const std::string& name) const {
    auto it = m_LoadedAssetBundles.find(name);
    return it == m_LoadedAssetBundles.end() ? nullptr : it->second;
}

std::shared_ptr<LoadedAB> AssetBundleLoader::GetLoadedAssetBundle(const std::string& name, const std::string& key) {
    auto record = FindLoaded(name);
    // An empty key makes this a plain lookup that adds no reference.
    if (record && !key.empty()) {
        record->AddDependenciesBy(key);
        LoadDependencies(name, key);
    }
    return record;
}

void AssetBundleLoader::UpdateAssetBundleLoad() {
    if (m_AssetBundleLoadList.empty()) return;
    m_LoadAssetBundleOkList.clear();
    // Finished names are gathered before anything is handled, since the handling erases entries
    // and callbacks can add new ones. Each IsDone call also moves an unfinished read on by a step.
    for (auto& [name, load] : m_AssetBundleLoadList)
        if (load->IsDone()) m_LoadAssetBundleOkList.push_back(name);
    const auto finished = m_LoadAssetBundleOkList;  // callbacks may start loads that reuse the scratch list
    for (const auto& name : finished) {
        auto it = m_AssetBundleLoadList.find(name);
        // A callback run earlier in this pass may have taken the entry out.
        if (it == m_AssetBundleLoadList.end()) continue;
        auto load = it->second;
        bool ready = true;
        // A dependency counts as ready when it is loaded or its read has ended, even if its record
        // is not made yet. If A needs B and B is still being read, A stays pending and is looked
        // at again in a later pass.
        for (const auto& dep : load->Dependeccies) {
            if (m_LoadedAssetBundles.count(dep)) continue;
            auto pending = m_AssetBundleLoadList.find(dep);
            if (pending != m_AssetBundleLoadList.end()) {
                if (pending->second->IsDone()) continue;
                ready = false;
                break;
            }
            // Neither loaded nor pending: its read failed; the bundle completes without it.
            engine::Log::Error("[UpdateAssetBundleLoad] " + name + " completes without its dependency " + dep);
        }
        if (!ready) continue;
        // The entry goes before the callbacks run, so a callback that asks for this name again
        // meets the new record, or after a failure starts a fresh read, and does not join a load
        // that is already over.
        m_AssetBundleLoadList.erase(name);
        std::vector<AssetBundleDefine::AssetBundleLoadCallBack> callbacks;
        auto record = load->OnFinish(callbacks);
        if (record) {
            // A synchronous load can have made a record while this read was pending. The new
            // record takes over from the old one, which must also leave the delayed-removal list
            // because it is being replaced.
            if (auto old = FindLoaded(name)) {
                record->Merge(*old);
                DelDelayRemoveList(*old);
            }
            m_LoadedAssetBundles[name] = record;
            m_FailedBundles.erase(name);
        } else {
            m_FailedBundles.insert(name);
        }
        for (const auto& cb : callbacks) {
            // Exceptions are caught per callback, so one that throws does not keep the remaining
            // callbacks or bundles from being handled.
            try {
                cb(record);
            } catch (const std::exception& e) {
                engine::Log::Error("[UpdateAssetBundleLoad] asset:" + name + ",error:" + e.what());
                engine::Log::Error(e.what());
            }
        }
    }
    OnResLoadFinish();
}

// Returns true just when a new record was made. False covers both a bundle that was already loaded
// and a failure; record tells them apart, being null after a failure.
bool AssetBundleLoader::_LoadOneBundleSync(const std::string& name, const std::string& key, LoadedABType type,
                                           std::shared_ptr<LoadedAB>& record) {
    if ((record = FindLoaded(name))) {
        record->AddDependenciesBy(key);
        return false;
    }
    engine::AssetBundle* bundle = nullptr;
    std::string path;
    if (auto pending = m_AssetBundleLoadList.find(name); pending != m_AssetBundleLoadList.end()) {
        // The pending entry stays in the list although its bundle is used here. Its callbacks
        // still run from UpdateAssetBundleLoad, which then merges this record into the one it
        // makes.
        pending->second->ForceComplete();
        bundle = pending->second->Bundle();
        path = "(loading)";
    } else {
        path = AssetBundleManager::GetAssetBundlePath(name).value_or("");
        if (!path.empty()) bundle = AssetBundleLoad::LoadAssetbundleSync(path, name);
    }
    if (!bundle) {
        engine::Log::Error("[AssetBundle] 同步加载AB包失败：" + name + "|" + path);
        m_FailedBundles.insert(name);
        return false;
    }
    record = std::make_shared<LoadedAB>(*this, bundle, key, type);
    m_LoadedAssetBundles[name] = record;
    m_FailedBundles.erase(name);
    return true;
}

std::shared_ptr<LoadedAB> AssetBundleLoader::_LoadBundleSync(const std::string& name) {
    std::shared_ptr<LoadedAB> record;
    const bool made = _LoadOneBundleSync(name, kRoot, LoadedABType::NONE, record);
    if (!record) return nullptr;
    auto requested = m_RequestedDep.find(name);
    // The bundle was loaded before and the root key has already claimed its dependencies, so
    // claiming them again would add references that no single release gives back.
    if (!made && requested != m_RequestedDep.end() && requested->second.count(kRoot)) return record;
    // A dependency that cannot be loaded is logged inside the call, and the bundle is returned all
    // the same.
    for (const auto& dep : GetDependencies(name)) {
        std::shared_ptr<LoadedAB> depRecord;
        _LoadOneBundleSync(dep, name, LoadedABType::UNLOAD_BY_DEPENDENCES, depRecord);
    }
    // Recording the root key lets a later RemoveRequestDep with that key find the claim and
    // release the dependencies.
    m_RequestedDep[name].insert(kRoot);
    return record;
}

// Looks at the bundle and at its direct dependencies, the latter under their remapped names. On
// the web platform, or without a file table, the answer is no; without a manifest just the bundle
// itself counts.
bool AssetBundleLoader::IsNeedDownload(const std::string& name) {
    if (Utilities::PlatformHelper::IsWebPlatform()) return false;
    auto& files = AssetBundleManager::fileManager;
    if (!files) return false;
    auto info = files->FindABFileInfo(name);
    if (info && info->NeedDownload()) return true;
    if (!manifest) return false;
    for (const auto& dep : manifest->GetDirectDependencies(name)) {
        auto depInfo = files->FindABFileInfo(RemapVariantName(dep));
        if (depInfo && depInfo->NeedDownload()) return true;
    }
    return false;
}

const std::string& AssetBundleLoader::RemapVariantName(const std::string& assetBundleName) {
    // Answers are kept under the name exactly as it was passed in. The returned reference points
    // into this table, so it must not be used after Reset clears it.
    if (auto memo = m_BundleToVariant.find(assetBundleName); memo != m_BundleToVariant.end()) return memo->second;
    const std::string lower = Lower(assetBundleName);
    std::string base = lower;
    // A name that ends in the bundle extension is the base as it is. Otherwise the last suffix is
    // taken for a variant and cut off, so that asking for one variant can lead to another one with
    // a better rank.
    if (!EndsWith(lower, kExt)) {
        const auto dot = lower.rfind('.');
        if (dot != std::string::npos) base = lower.substr(0, dot);
    }
    int32_t bestFit = INT32_MAX;
    int32_t bestIndex = -1;
    for (size_t i = 0; i < m_kbundlesWithVariant.size(); ++i) {
        const std::string& v = m_kbundlesWithVariant[i];
        const auto p = v.rfind('.');
        // The last dot must stand exactly where the base ends. For the base "ui" this accepts
        // "ui.hd" but not "ui2.hd", whose dot is one place further on.
        if (p == std::string::npos || p != base.size() || v.compare(0, base.size(), base) != 0) continue;
        // The rank is the variant's index among the active ones. With the active variants hd and
        // en, "ui.en" ranks 1 and "ui.hd" ranks 0, so "ui.hd" wins. An inactive variant gets
        // INT32_MAX - 1, which still beats the starting value, so a bundle that exists in inactive
        // variants alone is found too.
        int32_t rank = INT32_MAX - 1;
        for (size_t a = 0; a < ActiveVariants_.size(); ++a) {
            const std::string& active = ActiveVariants_[a];
            if (active.empty()) continue;
            if (v.size() == p + 1 + active.size() && v.compare(p + 1, active.size(), active) == 0) {
                rank = int32_t(a);
                break;
            }
        }
        // The strict comparison leaves the first listed bundle in place when ranks are equal.
        if (rank < bestFit) {
            bestFit = rank;
            bestIndex = int32_t(i);
        }
    }
    std::string result = lower;
    if (bestIndex >= 0) {
        result = m_kbundlesWithVariant[size_t(bestIndex)];
        if (bestFit == INT32_MAX - 1)
            engine::Log::Error(
                "[RemapVariantName]Ambigious asset bundle variant chosen because there was no matching active "
                "variant: " +
                result);
    }
    return m_BundleToVariant.emplace(assetBundleName, std::move(result)).first->second;
}

std::vector<std::string> AssetBundleLoader::GetDependencies(const std::string& name) {
    std::vector<std::string> out;
    if (!manifest) return out;
    for (const auto& dep : manifest->GetAllDependencies(name)) out.push_back(RemapVariantName(dep));
    // The bundle's own name is removed so that it does not hold a reference to itself, which would
    // keep its count from reaching zero. The list holds remapped names, so name has to be in that
    // form to be found.
    if (auto self = std::find(out.begin(), out.end(), name); self != out.end()) out.erase(self);
    return out;
}

// Counts how often other bundles in the manifest list this one as a dependency, stopping at 2:
// five dependents also give 2. The result is therefore good for telling none, one and several
// apart, not as a total.
int32_t AssetBundleLoader::GetDepCnt(const std::string& name) {
    if (auto memo = _depDict.find(name); memo != _depDict.end()) return memo->second;
    int32_t count = 0;
    if (manifest) {
        for (const auto& b : manifest->bundles()) {
            if (b.name == name) continue;
            for (const auto& d : b.dependencies)
                if (d == name && ++count >= 2) break;
            // The break above leaves just the inner loop, so the limit is tested again to end the
            // outer one.
            if (count >= 2) break;
        }
    }
    _depDict.emplace(name, count);
    return count;
}

// ---------------------------------------------------------------- release side

void AssetBundleLoader::ReleaseResource(const std::string& name_, const std::string& key, bool isPreload) {
    std::string name = Lower(name_);
    // The name has two meanings. For a preload it is an asset, whose bundle is looked up in
    // m_AssetDict; otherwise it is a bundle that may come without its extension.
    if (isPreload) {
        std::string bundle = m_AssetDict.GetBundleName(name);
        if (bundle.empty()) {
            engine::Log::Error("[ReleaseResource]no this asset:" + name + " has preloaded");
            return;
        }
        name = bundle;
    } else if (!EndsWith(name, kExt)) {
        name += kExt;
    }
    name = RemapVariantName(name);
    // An empty key stands for the root reference. A bundle that is not loaded is passed over
    // without a log entry.
    if (auto record = FindLoaded(name)) RemoveABDependency(*record, key.empty() ? kRoot : key);
}

void AssetBundleLoader::RemoveABDependency(LoadedAB& bundle, const std::string& key) {
    auto hold = FindLoaded(bundle.name);  // the record may leave the table meanwhile
    if (bundle.RemoveDependenciesBy(key)) RemoveRequestDep(bundle, key);
}

void AssetBundleLoader::RemoveRequestDep(LoadedAB& bundle, const std::string& key) {
    auto it = m_RequestedDep.find(bundle.name);
    // A key that never claimed the dependencies ends here. Erasing it as part of the test means
    // UnloadDependencies runs once for a claim, however often the release is repeated.
    if (it == m_RequestedDep.end() || !it->second.erase(key)) return;
    bundle.UnloadDependencies();
}

void AssetBundleLoader::RemoveAssetBundle(const std::string& bundleName) {
    auto it = m_LoadedAssetBundles.find(bundleName);
    if (it == m_LoadedAssetBundles.end()) {
        engine::Log::Error("[RemoveAssetBundleBundle]no this loaded bundle:" + bundleName);
        return;
    }
    // The local pointer keeps the record alive past the erase. It leaves the table before Unload
    // runs, so a lookup made during the unload no longer finds it.
    auto record = it->second;
    m_LoadedAssetBundles.erase(it);
    record->Unload();
}

void AssetBundleLoader::DelayRemoveAssetBundle(const std::shared_ptr<LoadedAB>& bundle) {
    // The sweeps set this flag. A bundle that loses its last reference because another is being
    // swept is then removed at once and not appended to the list the sweep is walking.
    if (m_DisableDelayRemove) {
        engine::Log::Info("DelayRemoveAssetBundle ForceRemove:" + bundle->name);
        RemoveAssetBundle(bundle->name);
        return;
    }
    if (CheckInDelayRemoveList(*bundle)) return;
    m_DelayRemoveList.push_back(bundle);
    OnDelayRemoveAssetBundle(bundle);
}

bool AssetBundleLoader::CheckInDelayRemoveList(const LoadedAB& bundle) const {
    return std::any_of(m_DelayRemoveList.begin(), m_DelayRemoveList.end(),
                       [&](const auto& b) { return b.get() == &bundle; });
}

bool AssetBundleLoader::DelDelayRemoveList(const LoadedAB& bundle) {
    auto it = std::find_if(m_DelayRemoveList.begin(), m_DelayRemoveList.end(),
                           [&](const auto& b) { return b.get() == &bundle; });
    if (it == m_DelayRemoveList.end()) return false;
    m_DelayRemoveList.erase(it);
    return true;
}

void AssetBundleLoader::CheckDelayRemoveAB() {
    const float now = engine::Time::realtimeSinceStartup();
    m_DisableDelayRemove = true;
    // Walking from the back makes erasing simple: erase returns the entry behind the removed one,
    // and the next step back reaches the one before it. In A, B, C with B due, C is passed, B is
    // erased, and the step back from C lands on A.
    for (auto it = m_DelayRemoveList.end(); it != m_DelayRemoveList.begin();) {
        --it;
        auto record = *it;
        if (record->DelayRemoveTime > now) continue;
        it = m_DelayRemoveList.erase(it);
        // The bundle may have gained a reference while it waited, or a newer record may now stand
        // under its name. Comparing the pointers keeps a stale entry from removing that newer
        // record.
        if (record->IsNoDependenciesBy() && FindLoaded(record->name) == record) RemoveAssetBundle(record->name);
    }
    m_DisableDelayRemove = false;
}

void AssetBundleLoader::ForceRemoveDelayAB() {
    if (m_DelayRemoveList.empty()) return;
    m_DisableDelayRemove = true;
    // Due times are ignored here. The list is moved out first, so the member is empty while the
    // removals run, and the same two checks as in CheckDelayRemoveAB spare bundles that are in use
    // again.
    auto list = std::move(m_DelayRemoveList);
    m_DelayRemoveList.clear();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        auto record = *it;
        if (record->IsNoDependenciesBy() && FindLoaded(record->name) == record) RemoveAssetBundle(record->name);
    }
    m_DisableDelayRemove = false;
}

void AssetBundleLoader::ReleaseDependenceOnChangeScene() {
    // The loop goes over a copy of the names because a release can take records out of the table;
    // each name is then looked up afresh.
    for (const auto& name : LoadedBundleNames()) {
        auto record = FindLoaded(name);
        if (!record || record->Type != LoadedABType::RELEASE_ROOT_ON_CHANGE_SCENE) continue;
        record->RemoveRootReference();
        // Once the root reference was the last one, the dependencies claimed under the root key
        // are let go as well.
        if (record->IsNoDependenciesBy()) RemoveRequestDep(*record, kRoot);
    }
}

namespace {
std::string UnloadName(AssetBundleLoader& loader, const std::string& name) {
    std::string n = engine::ToLowerInvariant(name);
    // Any dot counts as an extension here: "ui" gets the bundle extension, while "ui.hd" goes to
    // the variant mapping as it is.
    if (n.find('.') == std::string::npos) n += kExt;
    return loader.RemapVariantName(n);
}
}  // namespace

// Gives up the root key alone. References held under other keys, such as those of dependent
// bundles, keep the bundle loaded, and that case is logged.
void AssetBundleLoader::ForceUnloadBundle(const std::string& name_) {
    const std::string name = UnloadName(*this, name_);
    auto record = FindLoaded(name);
    if (!record) {
        engine::Log::Error("找不到加载好的AB包：" + name);
        return;
    }
    record->Type = LoadedABType::NONE;
    RemoveABDependency(*record, kRoot);
    if (!record->IsNoDependenciesBy()) engine::Log::Error("强制卸载AB包失败，引用未清零：" + name);
}

void AssetBundleLoader::QuickUnloadBundle(const std::string& name_) {
    const std::string name = UnloadName(*this, name_);
    // A bundle that another one in the manifest depends on is left alone without a log entry,
    // since dependents may still use its assets.
    if (GetDepCnt(name) != 0) return;
    auto record = FindLoaded(name);
    if (!record) {
        engine::Log::Error("找不到加载好的AB包：" + name);
        return;
    }
    record->Type = LoadedABType::NONE;
    if (record->UnloadFalse()) record->UnloadFalseDep();
}

void AssetBundleLoader::ChangeUnloadMode(const std::string& bundleName, bool mode) {
    // The name is used as given, without lowering or remapping, so callers must pass the form the
    // table uses.
    if (auto record = FindLoaded(bundleName)) record->UnloadMode = mode;
}

std::vector<std::string> AssetBundleLoader::LoadedBundleNames() const {
    std::vector<std::string> out;
    out.reserve(m_LoadedAssetBundles.size());
    for (const auto& [n, r] : m_LoadedAssetBundles) out.push_back(n);
    return out;
}

void AssetBundleLoader::CacheUnloadFalseRefs(const std::string& bundleName, const LoadedAB& bundle) {
    RefCounter copy;
    // The counts are rebuilt with one Add per reference, so a key counted 3 is added three times.
    // A record without references stores nothing and leaves an earlier entry for the name in
    // place.
    for (const auto& [k, count] : bundle.DependenciesBy().GetEnumerator())
        for (int32_t i = 0; i < count; ++i) copy.Add(k);
    if (copy.KeyCount() > 0) m_UnloadFalseRefs[bundleName] = std::move(copy);
}

// When nothing is stored, out keeps its former content. With clear set the counts can be fetched
// just once.
bool AssetBundleLoader::ExistUnloadFalseRef(const std::string& bundleName, RefCounter& out, bool clear) {
    auto it = m_UnloadFalseRefs.find(bundleName);
    if (it == m_UnloadFalseRefs.end()) return false;
    out = it->second;
    if (clear) m_UnloadFalseRefs.erase(it);
    return true;
}

// ---------------------------------------------------------------- asset loads

void AssetBundleLoader::_UnloadAsset(const std::string& bundleName, const std::string& assetName) {
    if (auto record = FindLoaded(RemapVariantName(bundleName))) record->UnloadAsset(assetName);
}

void AssetBundleLoader::UpdateAssetLoad() {
    if (m_AssetLoadList.empty()) return;
    // The keys are copied first because a callback run from OnFinish can add or remove asset loads
    // during the pass.
    std::vector<std::string> keys;
    keys.reserve(m_AssetLoadList.size());
    for (const auto& [k, l] : m_AssetLoadList) keys.push_back(k);
    for (const auto& key : keys) {
        auto it = m_AssetLoadList.find(key);
        if (it == m_AssetLoadList.end() || !it->second->IsDone()) continue;
        auto load = it->second;
        // Erased before OnFinish, so a callback asking for the same asset starts a new load and
        // does not join the finished one.
        m_AssetLoadList.erase(it);
        try {
            load->OnFinish();
        } catch (const std::exception& e) {
            engine::Log::Error(e.what());
        }
    }
    OnResLoadFinish();
}

void AssetBundleLoader::LoadAssetBundleAsync(const std::string& bundle, const std::string& asset, LoadedABType type,
                                             AssetBundleDefine::AssetLoadCallBack callback, const std::string& key,
                                             std::optional<std::type_index> assetType, bool bUnloadNextTime) {
    // The callback goes into a shared holder so that the exception handler's retry can swap it and
    // later steps see the replacement.
    LoadAssetBundleAsyncImpl(bundle, asset, type, std::make_shared<AssetBundleDefine::AssetLoadCallBack>(std::move(callback)),
                             key, assetType, bUnloadNextTime);
}

void AssetBundleLoader::LoadAssetBundleAsyncImpl(std::string bundle, std::string asset, LoadedABType type,
                                                 std::shared_ptr<AssetBundleDefine::AssetLoadCallBack> callback,
                                                 std::string key, std::optional<std::type_index> assetType,
                                                 bool bUnloadNextTime) {
    const std::string requested = bundle;
    bundle = RemapVariantName(bundle);
    if (AssetBundleManager::IsNeedDownloadAssetBundle && IsNeedDownload(bundle)) {
        auto& locator = Locator::Inst();
        IAssetBundleException* handler = locator ? locator->ExceptionHandler() : nullptr;
        if (!handler) {
            engine::Log::Error("[LoadAssetBundleAsync]no exception handler for the missing bundle " + bundle);
            if (*callback) (*callback)(nullptr);
            return;
        }
        // The request is parked with the handler, which gets a function that starts it over. The
        // retry repeats the download check too, so a bundle that is still missing comes back here.
        // A null replacement keeps the original callback.
        handler->LoadExceptionCallBack(
            EmAbExceptionType::LoadNoRes, bundle,
            [this, requested, asset, type, callback, key, assetType,
             bUnloadNextTime](AssetBundleDefine::AssetLoadCallBack replacement) {
                if (replacement) *callback = std::move(replacement);
                LoadAssetBundleAsyncImpl(requested, asset, type, callback, key, assetType, bUnloadNextTime);
            });
        return;
    }
    if (key.empty()) key = kRoot;
    LoadAssetBundle(bundle, key, type,
                    [this, bundle, asset, callback, assetType, bUnloadNextTime](std::shared_ptr<LoadedAB> record) {
                        if (!record) {
                            if (*callback) (*callback)(nullptr);
                            return;
                        }
                        if (bUnloadNextTime) record->UnloadNextTime = true;
                        if (!*callback) return;
                        // An empty asset name asks for the bundle alone. The callback gets null
                        // although the load worked, so null by itself does not mean failure.
                        if (asset.empty()) {
                            (*callback)(nullptr);
                            return;
                        }
                        // Requests for the same asset share one load under the joined name; bundle
                        // b and asset x give "b.x". Later ones just add their callback.
                        const std::string requestKey = bundle + "." + asset;
                        if (auto pending = m_AssetLoadList.find(requestKey); pending != m_AssetLoadList.end()) {
                            pending->second->AddCallBack(*callback);
                            return;
                        }
                        if (auto load = record->GetAssetAsync(asset, *callback, assetType))
                            m_AssetLoadList.emplace(requestKey, std::move(load));
                    });
}

engine::Object* AssetBundleLoader::LoadAssetBundleSync(const std::string& bundle_, const std::string& asset,
                                                       const std::string& key) {
    const std::string bundle = RemapVariantName(bundle_);
    // Reads no bundle from disk: it has to be loaded already, and anything else is reported and
    // answered with null. LoadAssetSync is the way that opens the bundle itself.
    if (auto record = GetLoadedAssetBundle(bundle, key)) return record->GetAsset(asset);
    Locator::LoadResError("[LoadAssetBundleSync]must preload before use this method,abName[" + bundle +
                          "],assetName[" + asset + "]");
    return nullptr;
}

engine::Object* AssetBundleLoader::LoadAssetSync(const std::string& asset_, const std::string& bundle_,
                                                 std::type_index type) {
    std::shared_ptr<LoadedAB> record;
    std::string asset;
    return LoadAssetSync(asset_, bundle_, type, record, asset);
}

engine::Object* AssetBundleLoader::LoadAssetSync(const std::string& asset_, const std::string& bundle_,
                                                 std::type_index type, std::shared_ptr<LoadedAB>& record,
                                                 std::string& asset) {
    // Both outputs are set before the first early return, so after a failure record is null and
    // asset still holds the lowered name.
    record = nullptr;
    asset = Lower(asset_);
    std::string bundle;
    if (bundle_.empty()) {
        // Without a bundle name the asset table chooses the bundle, and the type takes part in the
        // lookup.
        bundle = m_AssetDict.GetBundleName(asset, type);
        if (bundle.empty()) {
            engine::Log::Error("[AssetBundle]找不到资源[" + asset + "]所在的AB包。");
            return nullptr;
        }
    } else {
        bundle = Lower(bundle_);
    }
    if (!EndsWith(bundle, kExt)) bundle += kExt;
    bundle = RemapVariantName(bundle);
    record = _LoadBundleSync(bundle);
    if (!record) return nullptr;
    // The typed load answers only objects of the type (the typed wrapper casts once more).
    return record->GetLowerAsset(asset, asset, type);
}

namespace {
// An object template arrives as a live prototype once the scene layer reads templates, as raw JSON otherwise.
engine::Object* AsTemplate(engine::Object* o) {
    if (dynamic_cast<engine::GameObject*>(o) || dynamic_cast<engine::ObjectTemplate*>(o)) return o;
    return nullptr;
}
}  // namespace

void AssetBundleLoader::LoadPrefabAsync(const std::string& fileName, std::function<void(engine::Object*)> callback,
                                        const std::string& key) {
    const std::string bundle = GetBundleName<engine::ObjectTemplate>(fileName);
    if (bundle.empty()) {
        engine::Log::Error("[LoadPrefabAsync]no this prefab: " + fileName);
        if (callback) callback(nullptr);
        return;
    }
    // The bundle is marked to unload next time through the final argument, and an object that is
    // no template reaches the callback as null.
    LoadAssetBundleAsync(
        bundle, Lower(fileName), LoadedABType::UNLOAD_BY_DEPENDENCES,
        [callback](engine::Object* o) {
            if (callback) callback(AsTemplate(o));
        },
        key, std::nullopt, true);
}

engine::Object* AssetBundleLoader::LoadPrefabSync(const std::string& fileName, const std::string& key) {
    const std::string bundle = GetBundleName<engine::ObjectTemplate>(fileName);
    if (bundle.empty()) {
        engine::Log::Error("[LoadPrefabAsync]no this prefab:" + fileName);
        return nullptr;
    }
    return AsTemplate(LoadAssetBundleSync(bundle, Lower(fileName), key));
}

void AssetBundleLoader::LoadSprite(const std::string& spriteName, std::function<void(engine::Object*)> callback,
                                   bool bUnloadMode, bool bUnloadNextTime) {
    const std::string lower = Lower(spriteName);
    const std::string bundle = GetBundleName<engine::Sprite>(lower);
    if (bundle.empty()) {
        Locator::LoadResError("[LoadSprite]no this sprite:" + spriteName);
        if (callback) callback(nullptr);
        return;
    }
    // With this type the root reference lasts until ReleaseDependenceOnChangeScene drops it, so
    // callers need not release the sprite themselves at a scene change.
    LoadAssetBundleAsync(
        bundle, lower, LoadedABType::RELEASE_ROOT_ON_CHANGE_SCENE,
        [this, callback, bundle, spriteName, bUnloadMode](engine::Object* o) {
            auto* sprite = dynamic_cast<engine::Sprite*>(o);
            if (!sprite) Locator::LoadResError("[LoadSprite] sprite load error:" + bundle + "," + spriteName);
            if (callback) callback(sprite);
            // The mode can be set only now, as the record exists once the load is over. After a
            // failed load no record is found and the call does nothing.
            if (!bUnloadMode) ChangeUnloadMode(RemapVariantName(bundle), false);
        },
        kRoot, std::type_index(typeid(engine::Sprite)), bUnloadNextTime);
}

engine::Object* AssetBundleLoader::LoadSE(const std::string& fileName) {
    // Sound effects share one bundle, which must be loaded beforehand. An asset of another type
    // comes back as null through the cast.
    return dynamic_cast<engine::AudioClip*>(LoadAssetBundleSync("se" + kExt, fileName));
}

void AssetBundleLoader::LoadBGM(const std::string& fileName, std::function<void(engine::Object*)> callback) {
    // The bundle is named after the track in lower case, while the asset name is passed on as
    // given.
    LoadAssetBundleAsync(
        Lower(fileName) + kExt, fileName, LoadedABType::UNLOAD_BY_DEPENDENCES,
        [callback](engine::Object* o) {
            if (callback) callback(dynamic_cast<engine::AudioClip*>(o));
        },
        kRoot, std::nullopt, true);
}

void AssetBundleLoader::LoadVideoClipAsync(const std::string& fileName, std::function<void(engine::Object*)> callback) {
    LoadAssetBundleAsync(
        Lower(fileName) + kExt, fileName, LoadedABType::UNLOAD_BY_DEPENDENCES,
        [callback](engine::Object* o) {
            if (callback) callback(dynamic_cast<engine::VideoClip*>(o));
        },
        kRoot, std::nullopt, true);
}

engine::Object* AssetBundleLoader::LoadMixer(const std::string& fileName) {
    return dynamic_cast<engine::AudioMixer*>(LoadAssetBundleSync("Mixer" + kExt, fileName));
}

void AssetBundleLoader::LoadSceneAsync(const std::string& sceneName, std::function<void()> callback) {
    // The empty asset name loads just the scene's bundle; the callback is told that the request is
    // over and gets no object.
    LoadAssetBundleAsync(
        Lower(sceneName) + kExt, {}, LoadedABType::UNLOAD_BY_DEPENDENCES,
        [callback](engine::Object*) {
            if (callback) callback();
        },
        kRoot, std::nullopt, true);
}

}  // namespace KrelGame::AssetBundleModule
