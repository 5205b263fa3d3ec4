#pragma once
// The bundle build manifest: every bundle's direct and complete dependencies, and which bundles are variants.
//
// "AssetBundleManifest.json" layout:
//   {
//     "format": "krel-bundle-manifest", "version": 1,
//     "bundles": [
//       { "name": "ui_main.quorl3d",              // file name, lower case
//         "variant": "",                          // text after the bundle extension's "." for variant copies
//         "hash": "3f2a...",                      // content hash (equal hashes: equal content)
//         "dependencies": ["common.quorl3d"],     // direct, as built (not remapped to active variants)
//         "allDependencies": ["common.quorl3d", "base.quorl3d"] }  // direct and indirect, each once
//     ]
//   }
// Bundles keep the file's order. Reading refuses a file that breaks this layout instead of guessing.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class AssetBundleManifest {
public:
    struct Bundle {
        std::string name;
        std::string variant;
        std::string hash;
        std::vector<std::string> dependencies;
        std::vector<std::string> allDependencies;
    };
    static constexpr size_t kMaxBundles = 1u << 20;

    // Null with `error` set when the text is not a manifest.
    static std::optional<AssetBundleManifest> FromJson(std::string_view text, std::string& error);
    std::string ToJson() const;

    // Adds a bundle with its direct dependencies; `ComputeAllDependencies` fills the complete lists.
    void AddBundle(std::string name, std::vector<std::string> dependencies, std::string hash = {},
                   std::string variant = {});
    // Depth-first, dependencies before the bundles that need them, each once; cycles are cut.
    void ComputeAllDependencies();

    std::vector<std::string> GetAllAssetBundles() const;
    // Names with a variant: they contain the bundle extension without ending with it.
    std::vector<std::string> GetAllAssetBundlesWithVariant(std::string_view extension = ".quorl3d") const;
    // Empty for an unknown bundle.
    std::vector<std::string> GetDirectDependencies(std::string_view bundle) const;
    std::vector<std::string> GetAllDependencies(std::string_view bundle) const;
    std::string GetAssetBundleHash(std::string_view bundle) const;
    const std::vector<Bundle>& bundles() const { return bundles_; }
    const Bundle* Find(std::string_view bundle) const;

private:
    std::vector<Bundle> bundles_;
    std::unordered_map<std::string, size_t> index_;
};

}  // namespace engine
