/*
 * Finds assets by extensionless path under a root folder, loads them and keeps them in a cache.
 * Load splits the path, walks the folders without regard to case, and passes each file with a
 * fitting name and class to LoadFile until one loads; LoadAll does the same for a whole folder
 * tree. The cache owns what is returned, and callers get raw pointers that do not keep an asset
 * alive. Objects leave through UnloadAsset, through the unused sweep or through ResetForTests.
 */
#include "engine/content/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "engine/content/AssetBundle.h"
#include "engine/content/AssetReaders.h"
#include "engine/content/AssetTypes.h"
#include "engine/content/BundleArchive.h"
#include "engine/content/ClassIds.h"
#include "engine/content/Sprite.h"
#include "engine/core/Application.h"
#include "engine/core/AssetHandle.h"
#include "engine/core/Log.h"
#include "engine/core/Threads.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// 256 MiB; a larger file is refused before any memory is taken for it.
constexpr uintmax_t kMaxResourceBytes = 256ull << 20;

struct State {
    std::string root;
    // file path + "|" + class id -> loaded object
    std::map<std::string, std::shared_ptr<Object>> cache;
    // Objects handed over through AdoptOrphans. They have no path to be found by and are kept here
    // until unloaded or swept as unused.
    std::vector<std::shared_ptr<Object>> orphans;
};

State& S() {
    static State s;
    return s;
}

int ClassOfExtension(std::string ext) {
    // The extension comes with its dot, in any case: ".PNG" is looked up as ".png". One that is
    // not in the table makes the file a text asset.
    ext = AsciiLower(ext);
    static const std::map<std::string, int> table = {
        {".png", ClassId::Texture2D},   {".jpg", ClassId::Texture2D},
        {".jpeg", ClassId::Texture2D},  {".prefab", ClassId::GameObject},
        {".scene", ClassId::SceneAsset}, {".mat", ClassId::Material},
        {".shader", ClassId::Shader},   {".anim", ClassId::AnimationClip},
        {".controller", ClassId::RuntimeAnimatorController},
        {".overridecontroller", ClassId::AnimatorOverrideController},
        {".mixer", ClassId::AudioMixer}, {".audioclip", ClassId::AudioClip},
        {".videoclip", ClassId::VideoClip}, {".font", ClassId::Font},
        {".mesh", ClassId::Mesh},       {".shadervariants", ClassId::ShaderVariantCollection},
    };
    auto it = table.find(ext);
    return it == table.end() ? ClassId::TextAsset : it->second;
}

// Splits a relative resource path; false for paths that could leave the folder.
bool SplitPath(std::string_view path, std::vector<std::string>& parts) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    // Runs once more when start equals the size, giving an empty last part that is dropped.
    // "UI//./Logo" gives UI and Logo, and "UI/" gives just UI. On false, parts may already hold
    // the pieces before a "..".
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string part(path.substr(start, end - start));
        if (part == "..") return false;
        if (!part.empty() && part != ".") parts.push_back(part);
        start = end + 1;
    }
    return !parts.empty();
}

// Entries keep the type the listing gave, so that telling folders from
// files needs no call per entry.
std::vector<fs::directory_entry> SortedChildren(const fs::path& dir) {
    std::vector<fs::directory_entry> out;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) out.push_back(*it);
    // Directory listing order is unspecified, and the first match wins in the lookups below, so
    // sorting makes the choice repeatable. With Logo.json and Logo.png side by side, an untyped
    // Load tries the .json file first. A folder that cannot be listed gives an empty result.
    std::sort(out.begin(), out.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
        return a.path() < b.path();
    });
    return out;
}

// The folder at `parts` (all but `skipLast` trailing parts), matched without regard to case.
bool ResolveDir(const std::vector<std::string>& parts, size_t count, fs::path& dir) {
    dir = Resources::root();
    // LoadImpl leaves out the last part, which names a file; LoadAllImpl passes the full count. If
    // two folders differ only in case, the first in sorted order is taken.
    for (size_t i = 0; i < count; ++i) {
        std::string want = AsciiLower(parts[i]);
        bool found = false;
        for (const auto& child : SortedChildren(dir)) {
            std::error_code ec;
            if (child.is_directory(ec) && AsciiLower(child.path().filename().string()) == want) {
                dir = child.path();
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    return true;
}

bool WantedMatches(int fileClass, const std::optional<int>& wanted) {
    if (!wanted) return true;
    // An image on disk is classed as a texture, so a request for a sprite has to accept textures
    // too; LoadFile then wraps the texture in a sprite.
    if (*wanted == ClassId::Sprite) return fileClass == ClassId::Texture2D || fileClass == ClassId::Sprite;
    return AssetTypes::IsA(fileClass, *wanted);
}

// The resource path a template names this file by ("UI/Logo").
AssetOrigin OriginOf(const fs::path& file) {
    fs::path rel = file.lexically_relative(Resources::root());
    // Only the last extension goes: data.v1.json becomes data.v1, the same stem that LoadImpl
    // compares.
    rel.replace_extension();
    return AssetOrigin{{}, rel.generic_string()};
}

std::shared_ptr<Object> LoadFile(const fs::path& file, int fileClass, const std::optional<int>& wanted) {
    bool asSprite = wanted && *wanted == ClassId::Sprite && fileClass == ClassId::Texture2D;
    // The key uses the class that is made, not the class of the file, so one image can be cached
    // both as a texture and as a sprite.
    int made = asSprite ? ClassId::Sprite : fileClass;
    std::string key = file.string() + "|" + std::to_string(made);
    auto& cache = S().cache;
    auto it = cache.find(key);
    // A destroyed object may still sit in the cache; it is passed over here, and a successful load
    // below replaces it under the same key.
    if (it != cache.end() && it->second && !it->second->IsDestroyed()) return it->second;
    if (asSprite) {
        // Asking for the texture with no wanted class turns asSprite off, so this goes one level
        // deep. It also caches the texture under its own key, so a later texture request shares it
        // with the sprite.
        auto tex = std::dynamic_pointer_cast<Texture2D>(LoadFile(file, ClassId::Texture2D, std::nullopt));
        if (!tex) return nullptr;
        // The sprite covers the whole texture.
        auto sprite = Sprite::Create(tex, {0, 0, float(tex->width()), float(tex->height())}, Vector2(0.5f, 0.5f));
        sprite->SetName(tex->name());
        cache[key] = sprite;
        AssetOwners::Track(sprite, OriginOf(file));
        return sprite;
    }
    std::error_code ec;
    auto size = fs::file_size(file, ec);
    if (ec || size > kMaxResourceBytes) {
        Log::Error("Cannot load resource '" + file.string() + "': " + (ec ? ec.message() : "file too large"));
        return nullptr;
    }
    AssetSource src;
    src.name = file.stem().string();
    src.classId = fileClass;
    src.bytes.resize(size_t(size));
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened, or that has become shorter since its size was taken, fails
    // here.
    if (!in.read(src.bytes.data(), std::streamsize(size))) {
        Log::Error("Cannot read resource '" + file.string() + "'");
        return nullptr;
    }
    std::string error;
    auto obj = AssetReaders::Read(src, error);
    if (!obj) {
        Log::Error("Cannot load resource '" + file.string() + "': " + error);
        return nullptr;
    }
    cache[key] = obj;
    AssetOwners::Track(obj, OriginOf(file));
    return obj;
}

std::optional<int> Filter(std::type_index type) {
    auto id = AssetTypes::ClassIdOf(type);
    // A type with no class id must not become nullopt, which would accept every file; -2 goes on
    // as the wanted class instead. Object asks for no filtering, hence nullopt below.
    if (!id) return -2;
    if (*id == ClassId::Object) return std::nullopt;
    return id;
}

Object* LoadImpl(std::string_view path, const std::optional<int>& wanted) {
    std::vector<std::string> parts;
    if (!SplitPath(path, parts)) return nullptr;
    fs::path dir;
    if (!ResolveDir(parts, parts.size() - 1, dir)) return nullptr;
    // The whole last part is compared with file stems, so a request has to leave the extension
    // off: "UI/Logo" finds Logo.png, but "UI/Logo.png" does not.
    std::string stem = AsciiLower(parts.back());
    for (const auto& child : SortedChildren(dir)) {
        std::error_code ec;
        if (AsciiLower(child.path().stem().string()) != stem) continue;
        if (!child.is_regular_file(ec)) continue;
        int cls = ClassOfExtension(child.path().extension().string());
        if (!WantedMatches(cls, wanted)) continue;
        // A file that fails to load does not end the search; the next one with the same stem and a
        // fitting class is tried.
        if (auto obj = LoadFile(child.path(), cls, wanted)) return obj.get();
    }
    return nullptr;
}

// Goes through subfolders depth first in sorted order. Files that fail to load are left out of the
// result, and LoadFile logs the reason.
void CollectAll(const fs::path& dir, const std::optional<int>& wanted, std::vector<Object*>& out) {
    for (const auto& child : SortedChildren(dir)) {
        std::error_code ec;
        if (child.is_directory(ec)) {
            CollectAll(child.path(), wanted, out);
        } else if (child.is_regular_file(ec)) {
            int cls = ClassOfExtension(child.path().extension().string());
            if (!WantedMatches(cls, wanted)) continue;
            if (auto obj = LoadFile(child.path(), cls, wanted)) out.push_back(obj.get());
        }
    }
}

std::vector<Object*> LoadAllImpl(std::string_view path, const std::optional<int>& wanted) {
    std::vector<Object*> out;
    std::vector<std::string> parts;
    fs::path dir;
    // These forms mean the root itself and are handled first, because SplitPath returns false when
    // no part remains.
    if (path.empty() || path == "/" || path == ".") {
        dir = Resources::root();
    } else {
        if (!SplitPath(path, parts)) return out;
        if (!ResolveDir(parts, parts.size(), dir)) {
            // Not a folder, so the path may name a single resource; the result then has at most
            // one entry.
            if (Object* one = LoadImpl(path, wanted)) out.push_back(one);
            return out;
        }
    }
    CollectAll(dir, wanted, out);
    return out;
}

class UnloadUnusedOperation : public AsyncOperation {
public:
    static std::shared_ptr<AsyncOperation> Start() {
        auto op = std::shared_ptr<UnloadUnusedOperation>(new UnloadUnusedOperation());
        Schedule(op);
        return op;
    }

private:
    bool Step() override {
        // The whole sweep is done in a single step, and the number of destroyed objects is not
        // passed on.
        Resources::UnloadUnusedAssetsImmediate();
        return true;
    }
};

}  // namespace

std::string Resources::root() {
    // Read anew on each call, so setting an empty root brings back the default folder. Cached
    // objects stay after a change of root; their keys hold the file path, so files under another
    // root get their own entries.
    if (!S().root.empty()) return S().root;
    return Application::streamingAssetsPath() + "/Resources";
}

void Resources::SetRoot(std::string path) { S().root = std::move(path); }

Object* Resources::Load(std::string_view path) {
    detail::CheckMainThread("Resources.Load");
    return LoadImpl(path, std::nullopt);
}

Object* Resources::Load(std::string_view path, std::type_index type) {
    detail::CheckMainThread("Resources.Load");
    return LoadImpl(path, Filter(type));
}

std::vector<Object*> Resources::LoadAll(std::string_view path) { return LoadAllImpl(path, std::nullopt); }

std::vector<Object*> Resources::LoadAll(std::string_view path, std::type_index type) {
    return LoadAllImpl(path, Filter(type));
}

void Resources::UnloadAsset(Object* asset) {
    if (!asset) return;
    // Bundles are asked first; once one of them takes the asset, the lists here are left alone.
    for (AssetBundle* b : AssetBundle::GetAllLoadedAssetBundles())
        if (b->UnloadAsset(asset)) return;
    auto drop = [asset](std::shared_ptr<Object>& o) {
        if (o.get() != asset) return false;
        if (!o->IsDestroyed()) Object::DestroyImmediate(o.get());
        return true;
    };
    // Both lists are searched to the end, since the same object can be held in more than one
    // place. The destroyed check in drop keeps it from being destroyed twice.
    auto& orphans = S().orphans;
    orphans.erase(std::remove_if(orphans.begin(), orphans.end(), drop), orphans.end());
    for (auto it = S().cache.begin(); it != S().cache.end();) {
        if (drop(it->second))
            it = S().cache.erase(it);
        else
            ++it;
    }
}

std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssets() { return UnloadUnusedOperation::Start(); }

size_t Resources::UnloadUnusedAssetsImmediate() {
    size_t count = 0;
    auto unused = [&count](std::shared_ptr<Object>& o) {
        if (!o) return true;
        if (o->IsDestroyed()) return true;
        // A count of 1 means that only this list or cache entry holds the object. Raw pointers
        // from Load are not counted, so whoever needs an asset to outlast a sweep must hold a
        // shared_ptr.
        if (o.use_count() > 1) return false;
        Object::DestroyImmediate(o.get());
        ++count;
        return true;
    };
    // Sprites hold their textures: drop holders first so their textures become unused in the same pass.
    for (int pass = 0; pass < 2; ++pass) {
        auto& orphans = S().orphans;
        orphans.erase(std::remove_if(orphans.begin(), orphans.end(), unused), orphans.end());
        for (auto it = S().cache.begin(); it != S().cache.end();) {
            if (unused(it->second))
                it = S().cache.erase(it);
            else
                ++it;
        }
    }
    return count;
}

void Resources::AdoptOrphans(std::vector<std::shared_ptr<Object>> objects) {
    for (auto& o : objects)
        if (o && !o->IsDestroyed()) S().orphans.push_back(std::move(o));
}

size_t Resources::OrphanCount() { return S().orphans.size(); }

void Resources::ResetForTests() {
    // Only the references are dropped; unlike the sweep, this does not call DestroyImmediate, so
    // objects held elsewhere live on.
    S().cache.clear();
    S().orphans.clear();
    S().root.clear();
}

}  // namespace engine
