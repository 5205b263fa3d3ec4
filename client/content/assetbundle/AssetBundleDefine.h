#pragma once
// Names, folders and detail-log entry points of the content-bundle module.
#include <string>
#include <string_view>

#include "client/content/utilities/KrelConsole.h"

namespace KrelGame::AssetBundleModule {

class AssetBundleDefine {
public:
    // The module under which the bundle code writes its detail lines.
    static constexpr std::string_view ModuleName = "AssetBundleModule";

    static void Log(Utilities::LogEnumType logEnumType, std::string_view message) {
        Utilities::KrelConsole::LogModule(ModuleName, logEnumType, message);
    }
    template <class... A>
    static void LogFormat(Utilities::LogEnumType logEnumType, std::string_view format, const A&... args) {
        Utilities::KrelConsole::LogModuleFormat(ModuleName, logEnumType, format, args...);
    }

    // The download data folder (bundles, file lists): persistent folder +
    // "/Download/". Computed at each call, so a moved persistent folder is seen.
    static std::string DataPath();
    // The packaged bundle folder: packaged folder + "/" + platform folder +
    // "/". Computed at each call, like DataPath.
    static std::string SPath_Url();
};

}  // namespace KrelGame::AssetBundleModule
