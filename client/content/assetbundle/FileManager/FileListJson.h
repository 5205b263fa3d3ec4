#pragma once
// Readers and writers of the file lists, the file table, the name map and the
// resume data. Reading is over simdjson: member names match exactly first,
// then ignoring case; members a record lacks are skipped, fields the JSON
// lacks keep their defaults; numeric text reads as a number and numbers as
// text. Writing streams JSON indented by two spaces, members in record order.
#include <stdexcept>
#include <string>
#include <string_view>

#include "client/content/assetbundle/FileManager/AssetBundleFileInfo.h"
#include "client/content/assetbundle/FileManager/AssetBundleMD5.h"
#include "client/content/assetbundle/FileManager/CacheTempFile.h"
#include "client/content/assetbundle/FileManager/OrderedDict.h"

namespace KrelGame::AssetBundleModule {

class FileListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using FileListDict = OrderedDict<AssetBundleMD5>;
using FileInfoDict = OrderedDict<AssetBundleFileInfo>;
using NameDict = OrderedDict<std::string>;
using CacheTempDict = OrderedDict<CacheTempFile>;

class FileListJson {
public:
    // Each throws FileListError for text that is not a JSON object of such records.
    // Null at the top reads as an empty table.
    static FileListDict ReadFileList(std::string_view text);
    static FileInfoDict ReadFileInfoDict(std::string_view text);
    static NameDict ReadNameDict(std::string_view text);
    static CacheTempDict ReadCacheTempDict(std::string_view text);

    static std::string WriteFileInfoDict(const FileInfoDict& dict);
    static std::string WriteCacheTempDict(const CacheTempDict& dict);
    static std::string WriteFileList(const FileListDict& dict);
};

}  // namespace KrelGame::AssetBundleModule
