#pragma once
// Names, folders, callback types and detail-log entry points of the content-bundle module.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/content/utilities/KrelConsole.h"

namespace engine {
class Object;
}

namespace KrelGame::AssetBundleModule {

class LoadedAB;

// Declared for the content-delivery packs of the store; nothing uses it.
enum class AABAssetPackEnum : int32_t { EXAsset = 0, InstallTime = 1, FastFollow = 2, OnDemand = 3 };

class AssetBundleDefine {
public:
    // The module under which the bundle code writes its detail lines.
    static constexpr std::string_view ModuleName = "AssetBundleModule";

    static constexpr std::string_view ExtName = ".quorl3d";
    static constexpr std::string_view SceneExt = ".quorl";
    static constexpr std::string_view Mp4Name = ".mp4";
    static constexpr std::string_view AssetBundleManifestFileName = "AssetBundleManifest.json";
    static constexpr std::string_view FileList = "FileList.json";
    static constexpr std::string_view DownloadFileList = "DownloadFileList.json";
    static constexpr std::string_view LocalFileDict = "LocalFileDict.json";
    static constexpr std::string_view AssetBundleNameDict = "ABDESNameDict.json";
    static constexpr std::string_view AssetDictName = "AssetDict.json";
    static constexpr std::string_view ClientVersionName = "client_version";
    static constexpr std::string_view PkgCustomConfig = "PkgCustomCfg.json";
    static constexpr std::string_view AssetDir = "Assets";
    static constexpr std::string_view StreamingAssetsFileListTemp = "FileListTemp.json";

    using AssetBundleLoadCallBack = std::function<void(std::shared_ptr<LoadedAB>)>;
    using AssetLoadCallBack = std::function<void(engine::Object*)>;
    using AssetLoadCacheCallBack = std::function<void(const std::vector<engine::Object*>&, AssetLoadCallBack)>;
    using AssetSubstitutionCallBack = std::function<void(AssetLoadCallBack)>;
    using AssetsUpdateCallBack =
        std::function<void(int32_t groupId, float progress, float speed, int64_t nowSize, int64_t totalSize)>;
    using AssetsUpdateEndCallBack = std::function<void(int32_t groupId)>;
    using DownloadCallBack = std::function<void()>;

    static void Log(Utilities::LogEnumType logEnumType, std::string_view message) {
        Utilities::KrelConsole::LogModule(ModuleName, logEnumType, message);
    }
    template <class... A>
    static void LogFormat(Utilities::LogEnumType logEnumType, std::string_view format, const A&... args) {
        Utilities::KrelConsole::LogModuleFormat(ModuleName, logEnumType, format, args...);
    }

    // The download data folder (bundles, file lists). The platform is the
    // emulated phone, so it is the persistent folder + "/Download/", never the
    // current folder. Computed at each call, so a moved persistent folder is seen.
    static std::string DataPath();

    // Packaged folder + "/" + platform + "/"; computed once (again only when
    // the packaged folder setting moves, as tests move it).
    static std::string SPath_Url();
    // DataPath() + "assets/" + platform + "/"; computed once likewise, and
    // created when missing at every read.
    static std::string DPath_Url();

    static std::string StreamingVersionPath() { return SPath_Url() + std::string(ClientVersionName); }
    static std::string StreamingFileListPath() { return SPath_Url() + std::string(FileList); }
    static std::string StreamingABNameDictPath() { return SPath_Url() + std::string(AssetBundleNameDict); }
    static std::string StreamingABManifestPath() { return SPath_Url() + std::string(AssetBundleManifestFileName); }
    static std::string StreamingPkgCustomConfigPath();
    static std::string GetStreamingABPath(const std::string& abName) { return SPath_Url() + abName; }

    // Forgets the cached folders (tests move the packaged and persistent folders).
    static void ResetPathsForTests();
};

}  // namespace KrelGame::AssetBundleModule
