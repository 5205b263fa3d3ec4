/*
 * Loads assets from bundle archives and keeps track of the loaded bundles. A bundle comes in
 * through Adopt, which refuses a second one of the same name, and LoadAt reads its assets on
 * demand into objects_, one slot per archive entry. Requests and the multi-asset loads gather
 * through Collect, where FindEntry picks by name and Matches by class. A bundle leaves through
 * Unload, which deletes it, or by being destroyed as an object, which parks it until the next
 * load.
 */
#include "engine/content/AssetBundle.h"

#include <algorithm>
#include <unordered_map>

#include "engine/content/AssetReaders.h"
#include "engine/content/ClassIds.h"
#include "engine/content/Resources.h"
#include "engine/core/AssetHandle.h"
#include "engine/core/Log.h"
#include "engine/core/Threads.h"

namespace engine {

namespace {

// Loaded bundles in load order.
// Never destroyed (nor the next list): bundles held by static caches leave it at exit.
std::vector<AssetBundle*>& Loaded() {
    static auto* loaded = new std::vector<AssetBundle*>();
    return *loaded;
}

// Bundles the engine destroyed (Object::Destroy) rather than Unload: freed at the next load.
std::vector<AssetBundle*>& Graveyard() {
    static auto* dead = new std::vector<AssetBundle*>();
    return *dead;
}

constexpr int kNoClass = -2;  // a filter type the engine does not know matches nothing

}  // namespace

// The base is initialised before the members, so the name is read while the archive pointer is
// still held here. The slots start out null.
AssetBundle::AssetBundle(std::unique_ptr<BundleArchive> archive)
    : Object(archive->name()), archive_(std::move(archive)), objects_(archive_->entries().size()) {}

AssetBundle::~AssetBundle() {
    auto& loaded = Loaded();
    loaded.erase(std::remove(loaded.begin(), loaded.end(), this), loaded.end());
}

AssetBundle* AssetBundle::Adopt(std::unique_ptr<BundleArchive> archive, const std::string& source) {
    // The list is taken over and emptied before anything is deleted, so a bundle added meanwhile
    // would neither disturb this loop nor be lost.
    auto dead = std::move(Graveyard());
    Graveyard().clear();
    for (AssetBundle* b : dead) delete b;
    if (FindLoaded(archive->name())) {
        Log::Error("The bundle '" + source + "' cannot be loaded because another bundle named '" + archive->name() +
                   "' is already loaded.");
        return nullptr;
    }
    // No smart pointer owns the bundle from here on: Unload deletes it, or the graveyard does
    // after a plain destroy.
    auto* bundle = new AssetBundle(std::move(archive));
    Loaded().push_back(bundle);
    return bundle;
}

AssetBundle* AssetBundle::LoadFromFile(const std::string& path) {
    std::string error;
    auto archive = BundleArchive::OpenFile(path, error);
    if (!archive) {
        Log::Error("Unable to open bundle " + error);
        return nullptr;
    }
    return Adopt(std::move(archive), path);
}

AssetBundle* AssetBundle::LoadFromMemory(std::vector<uint8_t> bytes) {
    std::string error;
    auto archive = BundleArchive::OpenMemory(std::move(bytes), error);
    if (!archive) {
        Log::Error("Unable to open bundle from memory: " + error);
        return nullptr;
    }
    return Adopt(std::move(archive), "<memory>");
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
    auto req = std::shared_ptr<AssetBundleCreateRequest>(new AssetBundleCreateRequest());
    // Only the path is kept; Step opens the file, so a bad path shows up there as a null bundle.
    req->path_ = path;
    AsyncOperation::Schedule(req);
    return req;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromMemoryAsync(std::vector<uint8_t> bytes) {
    auto req = std::shared_ptr<AssetBundleCreateRequest>(new AssetBundleCreateRequest());
    req->memory_ = std::move(bytes);
    req->fromMemory_ = true;
    AsyncOperation::Schedule(req);
    return req;
}

// Does the whole load in one step and reports completion even on failure, when bundle_ is null.
bool AssetBundleCreateRequest::Step() {
    bundle_ = fromMemory_ ? AssetBundle::LoadFromMemory(std::move(memory_)) : AssetBundle::LoadFromFile(path_);
    memory_ = {};
    return true;
}

std::vector<AssetBundle*> AssetBundle::GetAllLoadedAssetBundles() { return Loaded(); }

AssetBundle* AssetBundle::FindLoaded(std::string_view bundleName) {
    for (AssetBundle* b : Loaded())
        if (b->name() == bundleName) return b;
    return nullptr;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
    // A copy, because each Unload erases its bundle from the live list and would invalidate the
    // loop.
    auto all = Loaded();
    for (AssetBundle* b : all) b->Unload(unloadAllObjects);
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    for (const auto& e : archive_->entries())
        if (e.parent < 0) names.push_back(e.name);
    return names;
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
    std::vector<std::string> names;
    for (const auto& e : archive_->entries())
        if (e.classId == ClassId::SceneAsset) names.push_back(e.name);
    return names;
}

bool AssetBundle::Contains(std::string_view assetName) const { return archive_->Find(assetName).has_value(); }

// Three outcomes: no value means no filtering (the type is Object itself), kNoClass matches
// nothing, and anything else is the class to test against.
std::optional<int> AssetBundle::ClassFilter(std::type_index type) const {
    auto id = AssetTypes::ClassIdOf(type);
    if (!id) {
        Log::Error(std::string("Asset type '") + type.name() + "' is not an asset class");
        return kNoClass;
    }
    if (*id == ClassId::Object) return std::nullopt;
    return id;
}

bool AssetBundle::Matches(size_t index, const std::optional<int>& classId) const {
    if (!classId) return true;
    if (*classId == kNoClass) return false;
    return AssetTypes::IsA(archive_->entries()[index].classId, *classId);
}

// The archive's own match wins if class and parent fit; otherwise the entries are scanned in
// order. A name the archive cannot find ends the search at once.
std::optional<size_t> AssetBundle::FindEntry(std::string_view name, const std::optional<int>& classId,
                                             bool mainOnly) const {
    auto first = archive_->Find(name);
    if (!first) return std::nullopt;
    const auto& entries = archive_->entries();
    if (Matches(*first, classId) && (!mainOnly || entries[*first].parent < 0)) return first;
    // Another entry of the same name may be of the asked type (a texture and its sprite).
    std::string lower = AsciiLower(name);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i == *first || (mainOnly && entries[i].parent >= 0) || !Matches(i, classId)) continue;
        std::string n = AsciiLower(entries[i].name);
        auto dot = n.rfind('.');
        // Equal in full or up to the last dot, ignoring ASCII case: "Hero" fits "hero.png" but not
        // "hero.v2.png". A dot in first place does not start an extension.
        if (n == lower || (dot != std::string::npos && dot > 0 && n.compare(0, dot, lower) == 0 && dot == lower.size()))
            return i;
    }
    return std::nullopt;
}

std::shared_ptr<Object> AssetBundle::LoadAt(size_t index) {
    detail::CheckMainThread("AssetBundle.LoadAsset");
    // The index test also covers a bundle being unloaded, whose slots are already cleared.
    if (IsDestroyed() || index >= objects_.size()) return nullptr;
    auto& slot = objects_[index];
    // A destroyed asset does not count as cached: it is read from the archive again and replaces
    // the old one in the slot.
    if (slot && !slot->IsDestroyed()) return slot;
    const BundleEntry& e = archive_->entries()[index];
    AssetSource src;
    src.name = e.name;
    src.classId = e.classId;
    std::string error;
    if (!archive_->Read(index, src.bytes, error)) {
        Log::Error("Cannot load asset '" + e.name + "' from bundle '" + name() + "': " + error);
        return nullptr;
    }
    if (e.parent >= 0) {
        size_t parent = size_t(e.parent);
        // The parent loads only if the reader asks for it, and through the same cache, so two
        // sprites of one texture share one texture object. The callback holds this and must not
        // outlive the bundle.
        src.loadParent = [this, parent] { return LoadAt(parent); };
    }
    auto obj = AssetReaders::Read(src, error);
    if (!obj) {
        Log::Error("Cannot load asset '" + e.name + "' from bundle '" + name() + "': " + error);
        return nullptr;
    }
    // Only a success is stored, so a failed asset is tried again at the next request.
    slot = obj;
    AssetOwners::Track(obj, AssetOrigin{name(), e.name});
    return obj;
}

Object* AssetBundle::LoadAsset(std::string_view assetName) {
    auto i = FindEntry(assetName, std::nullopt, false);
    // The slot in objects_ keeps the asset alive once the temporary shared pointer is gone.
    return i ? LoadAt(*i).get() : nullptr;
}

Object* AssetBundle::LoadAsset(std::string_view assetName, std::type_index type) {
    auto i = FindEntry(assetName, ClassFilter(type), false);
    return i ? LoadAt(*i).get() : nullptr;
}

// Assets that fail to load are left out, so the result can be shorter than the number of matching
// entries.
std::vector<std::shared_ptr<Object>> AssetBundle::Collect(AssetBundleRequest& req) {
    std::vector<std::shared_ptr<Object>> out;
    const auto& entries = archive_->entries();
    if (req.kind_ == AssetBundleRequest::Kind::One) {
        // The asset first, then its sub-objects (a texture's sprites), as the engine hands them over.
        auto i = FindEntry(req.name_, req.classId_, false);
        if (!i) return out;
        auto main = LoadAt(*i);
        if (!main) return out;
        out.push_back(std::move(main));
        // Sub-objects are looked for behind their parent only: a texture at entry 3 with sprites
        // at 4 and 5 gives 3, 4, 5. If the match is itself a sub-object, it comes alone.
        if (entries[*i].parent < 0)
            for (size_t k = *i + 1; k < entries.size(); ++k)
                if (entries[k].parent == int32_t(*i) && Matches(k, req.classId_))
                    if (auto o = LoadAt(k)) out.push_back(std::move(o));
    } else if (req.kind_ == AssetBundleRequest::Kind::WithSubAssets) {
        // The main asset is found without the class filter, which applies to the results only:
        // asking for the sprites of a texture at entry 3 skips 3 and still gives 4 and 5.
        auto main = FindEntry(req.name_, std::nullopt, true);
        if (!main) return out;
        for (size_t i = *main; i < entries.size(); ++i) {
            if (i != *main && entries[i].parent != int32_t(*main)) continue;
            if (!Matches(i, req.classId_)) continue;
            if (auto o = LoadAt(i)) out.push_back(std::move(o));
        }
    } else {
        for (size_t i = 0; i < entries.size(); ++i) {
            // Scene entries are never loaded as assets here, whatever the filter; sub-objects are
            // included.
            if (entries[i].classId == ClassId::SceneAsset || !Matches(i, req.classId_)) continue;
            if (auto o = LoadAt(i)) out.push_back(std::move(o));
        }
    }
    return out;
}

namespace {
std::vector<Object*> Raw(const std::vector<std::shared_ptr<Object>>& v) {
    std::vector<Object*> out;
    out.reserve(v.size());
    for (auto& o : v) out.push_back(o.get());
    return out;
}
}  // namespace

std::vector<Object*> AssetBundle::LoadAssetWithSubAssets(std::string_view assetName) {
    // The request only carries the arguments to Collect and is never scheduled.
    AssetBundleRequest req;
    req.kind_ = AssetBundleRequest::Kind::WithSubAssets;
    req.name_ = std::string(assetName);
    return Raw(Collect(req));
}

std::vector<Object*> AssetBundle::LoadAssetWithSubAssets(std::string_view assetName, std::type_index type) {
    AssetBundleRequest req;
    req.kind_ = AssetBundleRequest::Kind::WithSubAssets;
    req.name_ = std::string(assetName);
    req.classId_ = ClassFilter(type);
    return Raw(Collect(req));
}

std::vector<Object*> AssetBundle::LoadAllAssets() {
    AssetBundleRequest req;
    req.kind_ = AssetBundleRequest::Kind::All;
    return Raw(Collect(req));
}

std::vector<Object*> AssetBundle::LoadAllAssets(std::type_index type) {
    AssetBundleRequest req;
    req.kind_ = AssetBundleRequest::Kind::All;
    req.classId_ = ClassFilter(type);
    return Raw(Collect(req));
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string_view assetName) {
    auto req = std::shared_ptr<AssetBundleRequest>(new AssetBundleRequest());
    req->kind_ = AssetBundleRequest::Kind::One;
    req->name_ = std::string(assetName);
    req->bundle_ = this;
    AsyncOperation::Schedule(req);
    return req;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string_view assetName, std::type_index type) {
    auto req = LoadAssetAsync(assetName);
    // The request is already scheduled when its filter is set, so Step must not run before this
    // returns. The sub-asset and load-all variants set their kind in the same way.
    req->classId_ = ClassFilter(type);
    return req;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetWithSubAssetsAsync(std::string_view assetName) {
    auto req = LoadAssetAsync(assetName);
    req->kind_ = AssetBundleRequest::Kind::WithSubAssets;
    return req;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetWithSubAssetsAsync(std::string_view assetName,
                                                                             std::type_index type) {
    auto req = LoadAssetWithSubAssetsAsync(assetName);
    req->classId_ = ClassFilter(type);
    return req;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAllAssetsAsync() {
    auto req = LoadAssetAsync("");
    // For this kind Collect does not look at the name.
    req->kind_ = AssetBundleRequest::Kind::All;
    return req;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAllAssetsAsync(std::type_index type) {
    auto req = LoadAllAssetsAsync();
    req->classId_ = ClassFilter(type);
    return req;
}

bool AssetBundleRequest::Step() {
    // A bundle unloaded before the request ran gives no assets.
    if (AssetBundle* b = bundle_.Get()) results_ = b->Collect(*this);
    return true;
}

Object* AssetBundleRequest::asset() const {
    // Checked at each call, since an asset can be destroyed after the request finished. If the
    // main asset is gone, a living sub-object is returned instead.
    for (auto& o : results_)
        if (o && !o->IsDestroyed()) return o.get();
    return nullptr;
}

std::vector<Object*> AssetBundleRequest::allAssets() const {
    std::vector<Object*> out;
    for (auto& o : results_)
        if (o && !o->IsDestroyed()) out.push_back(o.get());
    return out;
}

std::shared_ptr<Object> AssetBundle::SharedAsset(const Object* asset) const {
    // A null argument can match an empty slot, which gives null all the same.
    for (auto& o : objects_)
        if (o.get() == asset) return o;
    return nullptr;
}

bool AssetBundle::UnloadAsset(const Object* asset) {
    for (auto& o : objects_) {
        if (o && o.get() == asset) {
            // Destroyed while the slot still shares ownership; resetting first could free the
            // object before the call.
            if (!o->IsDestroyed()) Object::DestroyImmediate(o.get());
            // Empties the slot itself, as o is a reference, so the next load reads the asset anew.
            o.reset();
            return true;
        }
    }
    return false;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    // The slots are taken out first, so anything that asks this bundle for an asset during the
    // teardown gets null instead of filling a slot again.
    std::vector<std::shared_ptr<Object>> objects = std::move(objects_);
    objects_.clear();
    if (unloadAllLoadedObjects) {
        for (auto& o : objects)
            if (o && !o->IsDestroyed()) Object::DestroyImmediate(o.get());
    } else {
        // The assets outlive the bundle, and their ownership passes to Resources.
        Resources::AdoptOrphans(std::move(objects));
    }
    // Must be set before the destroy: otherwise OnObjectDestroyed would put this bundle in the
    // graveyard and the next load would delete it a second time.
    unloading_ = true;
    Object::DestroyImmediate(this);
    // No member may be touched after this, and pointers to the bundle held by callers dangle.
    delete this;
}

void AssetBundle::OnObjectDestroyed() {
    auto& loaded = Loaded();
    // Leaving the list at once frees the name, so a bundle of the same name can be loaded again.
    loaded.erase(std::remove(loaded.begin(), loaded.end(), this), loaded.end());
    if (unloading_) return;
    // Destroyed as a plain object: its assets live on as after Unload(false).
    Resources::AdoptOrphans(std::move(objects_));
    objects_.clear();
    // Not deleted here, as this method is still running on the object; Adopt frees it at the next
    // load.
    Graveyard().push_back(this);
}

}  // namespace engine
