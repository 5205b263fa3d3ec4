#pragma once
// Builds bundles, file lists and manifests from a folder of sources and a build description (PackDescription.h).
//
// Output (OUTPUT is the folder given):
//   OUTPUT/server/<platform>/    what the content server serves: the bundles as built, the platform's own bundle
//                                (named after the platform folder; it holds the manifest as a text asset), videos,
//                                "AssetBundleManifest.json" and "FileList.json"
//   OUTPUT/packaged/<platform>/  the packaged copy: "FileList.json", "AssetBundleManifest.json", the bundles
//                                XOR-encoded with the description's key (plain for key 0) and, with a name key,
//                                stored under internal names listed in "ABDESNameDict.json"
// Files from earlier runs that this run does not produce are removed from both folders.
#include <map>
#include <string>
#include <vector>

#include "tools/packer/lib/PackDescription.h"

namespace krel::packer {

struct PackResult {
    std::string serverDir;
    std::string packagedDir;
    // FileList.json's entries in order (bundles, script and config bundles, the platform bundle, the manifest, videos).
    std::vector<std::string> files;
    // Entry name -> name of its packaged copy.
    std::map<std::string, std::string> internalNames;
    // The configuration bundle that holds "AssetDict.json".
    std::string assetDictBundle;
};

class BundlePacker {
public:
    BundlePacker(PackDescription description, std::string sourcesDir, std::string outputDir);
    // Throws PackError for bad sources or descriptions; nothing half-written is left under the file names.
    PackResult Pack();

    // The script and configuration bundle naming: the bundle holding the file at `path` (folders joined by "/"),
    // with `postfix` ("_64" for the 64-bit script set) before the extension, and the asset's name in it.
    static std::string TextBundleName(const std::string& path, const std::string& postfix = {});
    static std::string TextAssetName(const std::string& path);
    // Name of the packaged copy of `entry` under `nameKey`.
    static std::string InternalName(const std::string& entry, const std::string& nameKey);

private:
    PackDescription d_;
    std::string sources_;
    std::string output_;
};

}  // namespace krel::packer
