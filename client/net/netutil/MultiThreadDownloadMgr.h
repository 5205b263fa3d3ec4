#pragma once
// Which file names have a download worker registered, so that a new attempt
// on a file waits for the previous worker to let go of the temp file.
// Main thread only.
#include <map>
#include <memory>
#include <string>

class HttpWebRequestDownloader;

class MultiThreadDownloadMgr {
public:
    static void Add(const std::string& name, std::shared_ptr<HttpWebRequestDownloader> worker);
    static void Remove(const std::string& name);
    static bool IsExistDownload(const std::string& name);
    static void ForceDispose(const std::string& name);
    static void Clear();
    static size_t Count();

private:
    static std::map<std::string, std::shared_ptr<HttpWebRequestDownloader>>& downloadDict();
};
