#include "client/content/assetbundle/Load/AssetBundleLoader.h"

#include <algorithm>
#include <cctype>

#include "client/content/assetbundle/AssetBundleDefine.h"
#include "client/content/assetbundle/Locator/Locator.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace KrelGame::AssetBundleModule {

void AssetBundleLoader::Initialize() {
    activeVariants_.clear();
    auto locator = Locator::Inst();
    if (!locator) return;
    for (const auto& v : locator->Variants())
        if (!v.empty()) activeVariants_.push_back(engine::ToLowerInvariant(v));
}

void AssetBundleLoader::Reset() {
    loadingCount_ = 0;
    QuickRemoveBundles.clear();
    engine::Log::Info("[AssetBundleLoader.Initialize]AssetBundleLoader Reset");
}

std::string AssetBundleLoader::GetBundleName(const std::string& assetName) const {
    std::string key = assetName;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    auto it = assetDict.find(key);
    return it == assetDict.end() ? std::string() : it->second;
}

std::string AssetBundleLoader::RemapVariantName(const std::string& assetBundleName) const {
    std::string name = engine::ToLowerInvariant(assetBundleName);
    if (!manifest || activeVariants_.empty()) return name;
    const auto ext = name.find(AssetBundleDefine::ExtName);
    if (ext == std::string::npos) return name;
    const std::string base = name.substr(0, ext + AssetBundleDefine::ExtName.size());
    for (const auto& v : activeVariants_) {
        std::string candidate = base + "." + v;
        if (manifest->Find(candidate)) return candidate;
    }
    return name;
}

}  // namespace KrelGame::AssetBundleModule
