#pragma once
// What the fetching sub-steps of step 3 share: one polled downloader, the
// failure box whose OK fetches again, and the arrival hand-over. A file that
// arrives but does not parse counts as a failed fetch.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "client/content/assetbundle/Utility.h"
#include "client/net/netutil/HttpDownloaderUpdate.h"
#include "client/startup/Base/IStartUpStepAction.h"
#include "client/startup/Base/StartUpSubStep.h"

namespace KrelGame::StartUp {

class Step3DownloadSubStep : public StartUpSubStep, public IStartUpStepAction {
public:
    using StartUpSubStep::StartUpSubStep;

    std::unique_ptr<Network::HttpDownloaderUpdate> downloader;

    void OnUpdate() override;
    void OnSuccess() override { FinishAndPause(); }
    void OnFailure() override;

protected:
    // Makes a new downloader over `urls` and asks for `file` with a 10 s time-out.
    void BeginDownload(const std::vector<std::string>& urls, const std::string& file, bool useTimeStamp);
    // The arrived body; throw to have it treated as a failed fetch.
    virtual void OnArrived(std::span<const uint8_t> bytes) = 0;
    // The failure warning (and any state the failure changes).
    virtual void OnFetchFailed(const std::string& error) = 0;
    // What OK does after a failure; by default the sub-step starts again.
    virtual void Retry() { Start(); }
    // The code of the failure box.
    virtual int32_t ErrorCode() const = 0;
    // The file named in the parse-failure warning.
    virtual std::string FileName() const = 0;
    // The largest answer taken: a larger one fails like a fetch, before it fills the memory.
    virtual uint64_t MaxBytes() const { return AssetBundleModule::Utility::kMaxListFileBytes; }

    static std::string Text(std::span<const uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }
    // The body as it goes into a log line, cut.
    static std::string LogText(std::span<const uint8_t> bytes) {
        return AssetBundleModule::Utility::ForLog(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
};

}  // namespace KrelGame::StartUp
