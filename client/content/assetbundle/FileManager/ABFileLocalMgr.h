/*
 * Declares a bundle file table whose start-up work is spread over frames and tracked by two
 * fields: nowStep says which part of the list work is current, nowState how far that part has got.
 * Both begin at None, and the inline helpers change the state without touching the step. Resume
 * records of partial downloads live in a member that shares the table's lock. The table interface
 * itself comes from ABFileBaseMgr and is overridden here.
 */
#pragma once
// The file table of builds with local storage: a step machine ticked every
// frame builds the table, fetches the server's lists and merges them.
#include "client/content/assetbundle/FileManager/ABFileBaseMgr.h"
#include "client/content/assetbundle/FileManager/ABFileManagerInitStep.h"
#include "client/content/assetbundle/FileManager/AssetBundleTempFileMgr.h"

namespace KrelGame::AssetBundleModule {

class ABFileLocalMgr : public ABFileBaseMgr {
public:
    static constexpr int32_t BufferSize = 4096;

    // The constructor has to hand tempFileMgr a lock, because that member has no default
    // constructor.
    ABFileLocalMgr();

    void Initialize(EndCallBack callback) override;
    // A failure inside a step is raised as an error naming the step; the step runs again next frame.
    void OnUpdate() override;
    void Continue() override;
    void Stop() override;
    std::optional<std::string> GetABBasePath(const std::string& assetBundleName, int32_t index) const override;
    std::string GetABSavePath(const std::string& assetBundleName) override;
    void SaveLocalFileDict() override;
    using ABFileBaseMgr::GetDownloadFileList;
    // Declaring this overload hides other base overloads of the same name; the using-declaration
    // above keeps them callable through this type.
    std::vector<std::string> GetDownloadFileList(int32_t startAssetBundleLevel, int32_t maxAssetBundleLevel) override;
    std::vector<std::string> GetDownloadListWithDependencies(const std::string& _assetBundleName,
                                                             bool _includeSelf) override;
    bool RefreshLocalFileDictInfo(bool isABEncryption) override;
    bool HasCacheFileChanged(const std::string& assetBundleName, int64_t& size) override;
    void TrySaveTempFileData(const std::string& assetBundleName, int64_t downloadSize) override;
    void RemoveTempFileData(const std::string& assetBundleName) override;
    void TrySaveCacheFileInfo() override;
    void SaveResumeRecordsOnStart() override;
    int64_t GetTempFileDownloadSize(const std::string& assetBundleName) override;
    void OpenOrCloseBreakpoint(bool isOpen) override;
    std::shared_ptr<engine::AssetBundleManifest> GetABManifest(const std::string& manifestPath) override;

    // Only the state goes back to Start; nowStep stays, so the same step is still the current one
    // afterwards.
    void ResetState() { nowState = ABFileManagerInitStepState::Start; }
    // The state held before the pause is overwritten and not remembered, so whoever resumes must
    // set a new one.
    void PauseState() { nowState = ABFileManagerInitStepState::Pause; }
    void NextStep(ABFileManagerInitStep step);
    void CheckFileList(bool onlyCheckFileList);

    // Writes `bytes` as download folder + `assetBundleName`; answers the path.
    std::vector<std::string> DropChangedDownloads(const std::vector<std::string>& names) override;
    std::string SaveDownloadFile(const std::string& assetBundleName, const std::vector<uint8_t>& bytes);
    void CheckLocalResIntegrality(const FileListDict* downloadFileDictTemp);

    ABFileManagerInitStep NowStep() const { return nowStep; }
    ABFileManagerInitStepState NowState() const { return nowState; }
    // Hands out the member itself, not a copy: the reference is valid only while this manager
    // lives.
    AssetBundleTempFileMgr& TempFileMgr() { return tempFileMgr; }

private:
    void BuildLocalTable();
    void StepDownload(std::string_view fileName, std::string_view saveName, ABFileManagerInitStep next);
    void StepEnd();
    static NameDict ReadPackagedNameDict();

    ABFileManagerInitStep nowStep = ABFileManagerInitStep::None;
    ABFileManagerInitStepState nowState = ABFileManagerInitStepState::None;
    // Keeps a reference to the table's mutex. Base classes are constructed before members and
    // destroyed after them, so a lock owned by the base outlives this object.
    AssetBundleTempFileMgr tempFileMgr;
    bool isServerMaintenanceDuring = false;
    bool m_isOnlyCheckFileList = false;
};

}  // namespace KrelGame::AssetBundleModule
