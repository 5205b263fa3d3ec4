/*
 * Maps file names to their workers in one process-wide table. Its shared pointers keep a
 * registered worker object alive until its entry is removed.
 */
#include "client/net/netutil/MultiThreadDownloadMgr.h"

#include "client/net/netutil/HttpWebRequestDownloader.h"

std::map<std::string, std::shared_ptr<HttpWebRequestDownloader>>& MultiThreadDownloadMgr::downloadDict() {
    static std::map<std::string, std::shared_ptr<HttpWebRequestDownloader>> dict;
    return dict;
}

void MultiThreadDownloadMgr::Add(const std::string& name, std::shared_ptr<HttpWebRequestDownloader> worker) {
    if (name.empty()) return;
    downloadDict().emplace(name, std::move(worker));  // an existing entry stays
}

void MultiThreadDownloadMgr::Remove(const std::string& name) {
    if (name.empty()) return;
    downloadDict().erase(name);
}

// Also tidies up: an entry that is null or already disposed is erased and reported as absent.
bool MultiThreadDownloadMgr::IsExistDownload(const std::string& name) {
    auto& dict = downloadDict();
    auto it = dict.find(name);
    if (it == dict.end()) return false;
    if (!it->second || it->second->IsDispose()) {
        dict.erase(it);
        return false;
    }
    return true;
}

// Leaves the entry in the table, so the caller must still call Remove to free the name.
void MultiThreadDownloadMgr::ForceDispose(const std::string& name) {
    if (name.empty()) return;
    auto& dict = downloadDict();
    auto it = dict.find(name);
    if (it != dict.end() && it->second && it->second->HasThread()) it->second->Dispose();
}

void MultiThreadDownloadMgr::Clear() { downloadDict().clear(); }

size_t MultiThreadDownloadMgr::Count() { return downloadDict().size(); }
