/*
 * Gathers fixed names, path pieces and switches as compile-time constants, followed by a few
 * settings that can change at run time. The path pieces differ in where they carry a slash, so
 * check the value before joining one.
 */
#pragma once
// Framework constants and the few class-wide settings read elsewhere.
#include <cstdint>
#include <string>

struct AppConst {
    static constexpr bool DebugMode = false;
    static constexpr bool LuaByteMode = true;
    static constexpr bool LuaBundleMode = true;  // scripts come from content bundles
    static constexpr int32_t TimerInterval = 1;
    static constexpr const char* AppName = "Zin2Prj";
    // Ends in a slash, like LocalConfigBasePath, so a file name follows directly: "Lua/" + "a.lua"
    // gives "Lua/a.lua".
    static constexpr const char* LuaTempDir = "Lua/";
    // Written out separately from AppName, so a change to one has to be repeated in the other.
    static constexpr const char* AppPrefix = "Zin2Prj_";
    static constexpr const char* ExtName = ".quorl3d";
    static constexpr const char* AssetDir = "StreamingAssets";
    static constexpr const char* WebUrl = "http://localhost:6688/";  // development only, not read
    // Brings its own leading slash, as ClientVersionName and ZipInfoFileName do. Bare names such
    // as FilesSizeName need a separator when joined to a directory.
    static constexpr const char* ABZipFileName = "/ABFiles.zip";
    static constexpr const char* ClientVersionName = "/client.json";
    static constexpr const char* FilesSizeName = "FileList.json";
    static constexpr const char* FilesTextVerifyName = "FileList_verify.json";
    static constexpr const char* FilesMD5Name = "FileList.json.md5";
    static constexpr const char* VersionCodeOrBuildNumber = "VersionCodeOrBuildNumber";
    static constexpr const char* NewSetupCheckStringKeyStr = "NewSetupCheckStringKeyStr";
    static constexpr const char* ZipInfoFileName = "/zipinfo.txt";
    static constexpr const char* IsMiniClient = "ThisisMiniClient";
    static constexpr const char* DecryptKey = "decrypt_to_dpath_finish";  // a marker name, no key
    static constexpr const char* ExtraFileName = "extra.json";
    static constexpr const char* LocalServerJsonZipFileName = "serverjson.zip";
    static constexpr const char* FileServerUrlKey = "FileServerUrl";
    static constexpr const char* Sdkid = "SdkId";
    static constexpr const char* LocalConfigBasePath = "LocalConfig/";
    // Steps up one level from the directory it is appended to: "/a/b" leads to
    // "/a/pkgCustomCfg/BuildSetting.json".
    static constexpr const char* BuildSettingPath = "/../pkgCustomCfg/BuildSetting.json";
    // The two modes are 1 and 2, so a zero-initialised variable matches neither.
    static constexpr int32_t Online = 1;
    static constexpr int32_t Offline = 2;

    // From here on the values are mutable, with one copy for the whole program and no lock around
    // them.
    static inline bool SceneBundleMode = true;  // scenes come from content bundles
    static inline std::string PkgCustomCfgFileName = "PkgCustomCfg.json";
    static inline std::string FileServerUrlFileName = "FileServerUrl.json";
    static inline std::string SdkIdFileName = "SdkId.json";
    static inline std::string UserId;
    static inline int32_t SocketPort = 0;
    static inline std::string SocketAddress;

    // The engine's data path + "/Tovrel".
    static std::string FrameworkRoot();
};
