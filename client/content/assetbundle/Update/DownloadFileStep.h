/*
 * Models one fetch as a small state machine that the owner drives frame by frame: None until
 * Start, Init while running, then Finish or Error. A new Start reuses the same object and drops
 * the earlier bytes.
 */
#pragma once
// Downloads one small file (a file list, the manifest) into memory and
// reports failures to the module's exception handler.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace KrelGame::Network {
class HttpDownloaderUpdate;
}

namespace KrelGame::AssetBundleModule {

enum class DownloadFileStepEnum : int32_t { None = 0, Init = 1, Finish = 2, Error = 3 };

class DownloadFileStep {
public:
    explicit DownloadFileStep(const std::vector<std::string>& downloadBaseUrls);
    ~DownloadFileStep();

    void Start(const std::string& fileName);
    // Call every frame.
    void Update();
    void Stop();

    DownloadFileStepEnum Status() const { return status; }
    const std::string& FileName() const { return fileName; }
    // Empty until the fetch finishes, then kept until the next Start.
    const std::vector<uint8_t>& DownloadBytes() const { return downloadBytes; }

    // Set both callbacks before Start: with no base URL, OnError runs inside Start itself.
    std::function<void(const std::string& fileName, const std::vector<uint8_t>& bytes)> OnFinish;
    std::function<void(const std::string& fileName, const std::string& message)> OnError;

private:
    void Fail(int32_t type, const std::string& message);

    std::string fileName;
    std::unique_ptr<Network::HttpDownloaderUpdate> downloader;
    DownloadFileStepEnum status = DownloadFileStepEnum::None;
    std::vector<uint8_t> downloadBytes;
};

}  // namespace KrelGame::AssetBundleModule
