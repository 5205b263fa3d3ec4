#include "client/content/assetbundle/Load/AssetDictConfig.h"

#include <charconv>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/content/AssetTypes.h"
#include "engine/content/AnimationClip.h"
#include "engine/content/AnimatorOverrideController.h"
#include "engine/content/AudioClip.h"
#include "engine/content/AudioMixer.h"
#include "engine/content/Avatar.h"
#include "engine/content/AvatarMask.h"
#include "engine/content/Cubemap.h"
#include "engine/content/CustomRenderTexture.h"
#include "engine/content/Font.h"
#include "engine/content/Material.h"
#include "engine/content/Mesh.h"
#include "engine/content/ObjectTemplate.h"
#include "engine/content/RenderTexture.h"
#include "engine/content/RuntimeAnimatorController.h"
#include "engine/content/Shader.h"
#include "engine/content/Skybox.h"
#include "engine/content/SparseTexture.h"
#include "engine/content/Sprite.h"
#include "engine/content/TextAsset.h"
#include "engine/content/Texture.h"
#include "engine/content/Texture2D.h"
#include "engine/content/Texture3D.h"
#include "engine/content/WebCamTexture.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace KrelGame::AssetBundleModule {

const std::vector<std::pair<int32_t, std::type_index>>& AssetClassId::Types() {
    using namespace engine;
    static const std::vector<std::pair<int32_t, std::type_index>> types = {
        {1, typeid(ObjectTemplate)},
        {21, typeid(Material)},
        {43, typeid(Mesh)},
        {48, typeid(Shader)},
        {213, typeid(Sprite)},
        {86, typeid(CustomRenderTexture)},
        {84, typeid(RenderTexture)},
        {28, typeid(Texture2D)},
        {117, typeid(Texture3D)},
        {89, typeid(Cubemap)},
        {158, typeid(WebCamTexture)},
        {171, typeid(SparseTexture)},
        {27, typeid(Texture)},
        {74, typeid(AnimationClip)},
        {83, typeid(AudioClip)},
        {221, typeid(AnimatorOverrideController)},
        {93, typeid(RuntimeAnimatorController)},
        {45, typeid(Skybox)},
        {49, typeid(TextAsset)},
        {128, typeid(Font)},
        {90, typeid(Avatar)},
        {240, typeid(AudioMixer)},
        {319, typeid(AvatarMask)},
        {0, typeid(Object)},
    };
    return types;
}

const std::unordered_map<int32_t, std::type_index>& AssetClassId::Id2Type() {
    static const std::unordered_map<int32_t, std::type_index> map = [] {
        std::unordered_map<int32_t, std::type_index> m;
        for (const auto& [id, type] : Types()) m.emplace(id, type);
        return m;
    }();
    return map;
}

bool AssetClassId::IsAssetType(std::type_index type, std::type_index target) {
    if (type == target || target == std::type_index(typeid(engine::Object))) return true;
    auto a = engine::AssetTypes::ClassIdOf(type);
    auto b = engine::AssetTypes::ClassIdOf(target);
    if (a && b) return engine::AssetTypes::IsA(*a, *b);
    // A type the engine does not list (a script-side subclass): only its own registered base is known.
    return false;
}

int32_t AssetClassId::Type2Id(std::type_index type) {
    for (const auto& [id, t] : Types())
        if (t == type) return id;
    for (const auto& [id, t] : Types())
        if (id != 0 && IsAssetType(type, t)) return id;
    engine::Log::Error(std::string("[AssetClassId] Can`t find id for ") + type.name());
    return -1;
}

AssetDictConfig AssetDictConfig::FromJson(std::string_view text) {
    const auto doc = nlohmann::ordered_json::parse(text.begin(), text.end());
    if (!doc.is_object()) throw std::runtime_error("the asset dictionary is not an object");
    AssetDictConfig out;
    for (const auto& [key, names] : doc.items()) {
        int32_t id = 0;
        auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), id);
        if (ec != std::errc() || end != key.data() + key.size())
            throw std::runtime_error("the asset dictionary has a class id that is not a number: " + key);
        if (!names.is_object()) throw std::runtime_error("the asset dictionary's class " + key + " is not an object");
        NameMap map;
        map.reserve(names.size());
        for (const auto& [asset, bundle] : names.items()) {
            if (!bundle.is_string())
                throw std::runtime_error("the asset dictionary's entry " + asset + " is not a bundle name");
            map.emplace(asset, bundle.get<std::string>());
        }
        out.classes.emplace_back(id, std::move(map));
    }
    return out;
}

void AssetDictConfig::Add(int32_t classId, const std::string& lowerName, const std::string& bundle) {
    for (auto& [id, map] : classes)
        if (id == classId) {
            map[lowerName] = bundle;
            return;
        }
    classes.emplace_back(classId, NameMap{{lowerName, bundle}});
}

std::string AssetDictConfig::GetBundleName(const std::string& lowerName) const {
    for (const auto& [id, map] : classes) {
        auto it = map.find(lowerName);
        if (it != map.end()) return it->second;
    }
    return {};
}

std::string AssetDictConfig::GetBundleName(const std::string& lowerName, std::type_index type) const {
    const int32_t wanted = AssetClassId::Type2Id(type);
    for (const auto& [id, map] : classes) {
        if (id != wanted) continue;
        auto it = map.find(lowerName);
        return it == map.end() ? std::string() : it->second;
    }
    const auto& id2Type = AssetClassId::Id2Type();
    for (const auto& [id, map] : classes) {
        auto t = id2Type.find(id);
        // An id the table lacks names no class we could compare.
        if (t == id2Type.end() || !AssetClassId::IsAssetType(t->second, type)) continue;
        auto it = map.find(lowerName);
        if (it != map.end()) return it->second;
    }
    return {};
}

}  // namespace KrelGame::AssetBundleModule
