#pragma once
// Failure counts of bundle downloads, until the counts are cleared.
#include <cstdint>
#include <map>
#include <string>

namespace KrelGame::AssetBundleModule {

class DownloadErrorEntityManager {
public:
    static DownloadErrorEntityManager& Instance();

    void Add(const std::string& abName) { ++downloadErrorDic[abName]; }
    // True as soon as any bundle failed maxRetry times.
    bool CheckIsMaxRetry() const;
    void Print() const;
    void Clear() { downloadErrorDic.clear(); }
    const std::map<std::string, int32_t>& Counts() const { return downloadErrorDic; }

    int32_t maxRetry = 5;

private:
    std::map<std::string, int32_t> downloadErrorDic;
};

}  // namespace KrelGame::AssetBundleModule
