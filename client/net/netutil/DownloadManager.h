#pragma once
// Small text downloads for the scripts (a framework manager under
// "DownloadManager"): each request gets an id, runs as a routine on this
// component and ends by calling its callback once with the text, once with
// nothing after a failure without retry box, or never (after Cancel or
// CloseCallBack).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "client/script/Framework/Core/Manager.h"
#include "engine/core/Routine.h"

namespace Tovrel {

class DownloadManager : public Manager {
public:
    // Called with the text, or with nothing after a failure.
    using TextCallback = std::function<void(const std::optional<std::string>&)>;

    // With the waiting spinner shown meanwhile. `hint` 0: no retry box.
    int32_t HttpDownload(const std::string& url, const std::string& file, TextCallback _kCallback, int32_t hint);
    int32_t HttpDownloadWithoutWaitting(const std::string& url, const std::string& file, TextCallback _kCallback,
                                        int32_t hint);
    // Forgets the callback of `_iID`; the download itself goes on.
    void CloseCallBack(int32_t _iID) { m_kCallBackDict.erase(_iID); }

    int32_t AddCallBack(TextCallback _Action);
    void DoCallBack(int32_t _iID, const std::optional<std::string>& obj);
    bool HasCallBack(int32_t _iID) const { return m_kCallBackDict.count(_iID) != 0; }

    engine::Routine DownloadAsync(std::string domain, std::string file, int32_t _iCallBackID, int32_t hint);
    engine::Routine DownloadAsyncWithoutWaitting(std::string domain, std::string file, int32_t _iCallBackID,
                                                 int32_t hint);

private:
    engine::Routine Download(std::string domain, std::string file, int32_t id, int32_t hint, bool waiting);

    std::unordered_map<int32_t, TextCallback> m_kCallBackDict;
    int32_t m_iCallBackID = 0;
};

}  // namespace Tovrel
